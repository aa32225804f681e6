/*
 * Checks the encoder and decoder of the .NET binary format against streams put together by hand,
 * and against each other. Bytes builds a stream, Decode turns it into a graph of Values under one
 * root, ReadList takes the items out of a List`1, and Encode writes a graph back. Class objects
 * are a shared layout plus values matched to its members by position. Failures come back as text,
 * and many tests compare it whole, byte offsets included, so a change of wording or of where an
 * error is noticed breaks them. The later tests bound memory, nesting and time on hostile or very
 * long input.
 */
#include "platform/storage/Nrbf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace plk::nrbf {
namespace {

// 59 bytes, so its length prefix is a single byte and a library record holding it takes 1 + 4 + 1
// + 59 = 65 bytes. An expected offset further down depends on that.
constexpr std::string_view kDemoLibrary = "Demo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Assembles a stream by hand, record by record, in the wire layout.
struct Bytes {
  std::vector<std::uint8_t> data;

  // Returns the builder, as the other writers do, so that a chain of calls reads in the order of
  // the bytes.
  Bytes& U8(std::uint8_t byte) {
    data.push_back(byte);
    return *this;
  }
  Bytes& I32(std::int32_t value) {
    // Lowest byte first, whatever the machine's own order: 300 becomes 2C 01 00 00. The cast to
    // unsigned makes -1 come out as four FF bytes.
    for (int i = 0; i < 4; ++i)
      data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return *this;
  }
  // Copies the bit pattern rather than the number, so 2.5f (0x40200000) is written as 00 00 20 40.
  Bytes& F32(float value) { return I32(std::bit_cast<std::int32_t>(value)); }
  // String with its 7-bit length prefix.
  Bytes& Str(std::string_view text) {
    std::size_t length = text.size();
    // Seven bits go into each byte, lowest first, with the top bit set while more follow. A length
    // of 1000 gives E8 07: 1000 is 7 * 128 + 104, and 104 with the top bit set is E8. The length
    // counts UTF-8 bytes, not characters.
    for (; length >= 0x80; length >>= 7) U8(static_cast<std::uint8_t>(length | 0x80));
    U8(static_cast<std::uint8_t>(length));
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  // SerializationHeaderRecord: root id, header id -1, version 1.0.
  Bytes& Header(std::int32_t rootId = 1) { return U8(0x00).I32(rootId).I32(-1).I32(1).I32(0); }
};

// The order of the members is the order of the values in Clip and of the fields in ClipListStream.
// Each call makes a new layout object, so clips meant to share one, as decoded clips do, need the
// result of a single call.
std::shared_ptr<const ClassLayout> ClipLayout() {
  return std::make_shared<ClassLayout>(ClassLayout{"Demo.Clip",
                                                   std::string(kDemoLibrary),
                                                   {{"Kind", TypeInfo::Primitive(PrimitiveType::Int32)},
                                                    {"Score", TypeInfo::Primitive(PrimitiveType::Single)},
                                                    {"Title", TypeInfo::String()},
                                                    {"Liked", TypeInfo::Primitive(PrimitiveType::Boolean)}}});
}

// The title is a Value and not a string so that tests can pass a null, or a number that the
// encoder must refuse.
Value Clip(const std::shared_ptr<const ClassLayout>& layout, std::int32_t kind, float score, Value title,
           bool liked) {
  return Value(std::make_shared<ClassValue>(ClassValue{layout, {kind, score, std::move(title), liked}}));
}

// One object of a class with the given members. Nothing here checks that the values fit them,
// which lets the encoder's own checks be tested.
Value Instance(std::vector<MemberInfo> members, std::vector<Value> values) {
  auto layout =
      std::make_shared<ClassLayout>(ClassLayout{"Demo.Thing", std::string(kDemoLibrary), std::move(members)});
  return Value(std::make_shared<ClassValue>(ClassValue{std::move(layout), std::move(values)}));
}

TypeInfo ClipType() {
  return TypeInfo::Class("Demo.Clip", std::string(kDemoLibrary));
}

// What BinaryFormatter writes for a List<string> {"Hi", "", "grüße"} grown by three Adds.
std::vector<std::uint8_t> StringListStream() {
  Bytes b;
  b.Header();
  // SystemClassWithMembersAndTypes: the list, object 1.
  b.U8(0x04).I32(1);
  b.Str(
      "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
      "PublicKeyToken=b77a5c561934e089]]");
  b.I32(3).Str("_items").Str("_size").Str("_version");
  // The kinds of all the members come first, then the extra detail in the same order. A string
  // array needs no detail, so only the two primitives have a byte on the next line.
  b.U8(6).U8(0).U8(0);  // StringArray, Primitive, Primitive
  b.U8(8).U8(8);        // Int32, Int32
  b.U8(0x09).I32(2);    // _items: MemberReference to the array, written next
  // _size is the number of strings and _version the number of Adds. The array has 4 slots because
  // the first Add makes room for four.
  b.I32(3).I32(3);      // _size, _version
  // ArraySingleString: object 2, capacity 4.
  b.U8(0x11).I32(2).I32(4);
  b.U8(0x06).I32(3).Str("Hi");
  // An empty string is a full record with its own id, distinct from the null in the unused slot.
  b.U8(0x06).I32(4).Str("");
  // The literal is split before the last letter because a hex escape takes every hex digit that
  // follows: unsplit, the e would join 9F.
  b.U8(0x06).I32(5).Str(
      "gr\xC3\xBC\xC3\x9F"
      "e");
  b.U8(0x0A);  // ObjectNull: the unused slot
  b.U8(0x0B);  // MessageEnd
  return b.data;
}

// What BinaryFormatter writes for a List<Demo.Clip> of two clips grown by two Adds.
std::vector<std::uint8_t> ClipListStream() {
  // Ids here run in one sequence: list 1, library 2, array 3, clips 4 and 5, titles 6 and 7. The
  // clips get theirs before the titles because the array refers to them before their records are
  // written. An encoder must number in the same order to match byte for byte.
  Bytes b;
  b.Header();
  // BinaryLibrary 2: first needed by the list's _items member type.
  b.U8(0x0C).I32(2).Str(kDemoLibrary);
  // SystemClassWithMembersAndTypes: the list, object 1.
  b.U8(0x04).I32(1);
  b.Str(
      "System.Collections.Generic.List`1[[Demo.Clip, Demo, Version=1.0.0.0, Culture=neutral, "
      "PublicKeyToken=null]]");
  b.I32(3).Str("_items").Str("_size").Str("_version");
  b.U8(4).U8(0).U8(0);              // Class, Primitive, Primitive
  b.Str("Demo.Clip[]").I32(2);      // ClassTypeInfo of _items
  b.U8(8).U8(8);                    // Int32, Int32
  b.U8(0x09).I32(3).I32(2).I32(2);  // _items -> 3, _size 2, _version 2
  // BinaryArray: object 3, single-dimensional, rank 1, length 4, of class Demo.Clip in library 2.
  b.U8(0x07).I32(3).U8(0).I32(1).I32(4).U8(4).Str("Demo.Clip").I32(2);
  b.U8(0x09).I32(4);  // MemberReference to the first clip
  b.U8(0x09).I32(5);  // and to the second
  b.U8(0x0D).U8(2);   // ObjectNullMultiple256: two unused slots
  // ClassWithMembersAndTypes: clip 4 with the metadata.
  b.U8(0x05).I32(4).Str("Demo.Clip").I32(4).Str("Kind").Str("Score").Str("Title").Str("Liked");
  b.U8(0).U8(0).U8(1).U8(0);  // Primitive, Primitive, String, Primitive
  b.U8(8).U8(11).U8(1);       // Int32, Single, Boolean
  b.I32(2);                   // library
  // Values stand in member order without tags, since the metadata gives their types; only the
  // title, being an object, brings a record of its own.
  b.I32(7).F32(2.5f).U8(0x06).I32(6).Str("one").U8(1);
  // ClassWithId: clip 5 reusing clip 4's metadata.
  b.U8(0x01).I32(5).I32(4);
  // Just the new id, the id of the clip that carries the metadata, and the values. Names and types
  // are not repeated.
  b.I32(-1).F32(0.1f).U8(0x06).I32(7).Str("").U8(0);
  b.U8(0x0B);
  return b.data;
}

Value ClipList() {
  const auto layout = ClipLayout();
  // MakeList is left to its default growth rule, which must produce the 4 slots and the _version
  // of 2 that ClipListStream spells out.
  return MakeList(ClipType(), {Clip(layout, 7, 2.5f, "one", true), Clip(layout, -1, 0.1f, "", false)});
}

TEST(NrbfGolden, WritesAndReadsWhatBinaryFormatterWrites) {
  struct Case {
    std::string name;
    Value value;
    std::vector<std::uint8_t> stream;
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"List<string>",
       MakeList(TypeInfo::String(), {"Hi", "",
                                     "gr\xC3\xBC\xC3\x9F"
                                     "e"}),
       StringListStream(), 3},
      {"List<Demo.Clip>", ClipList(), ClipListStream(), 2},
  };
  // Encoding is compared by bytes and decoding by value, each against the hand-made stream, so an
  // error shared by encoder and decoder can't cancel itself out as it could in a round trip.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodeResult encoded = Encode(c.value);
    ASSERT_TRUE(encoded.Ok()) << encoded.error;
    EXPECT_EQ(encoded.bytes, c.stream);
    const DecodeResult decoded = Decode(c.stream);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(decoded.root == c.value);
    const ListResult list = ReadList(decoded.root);
    ASSERT_TRUE(list.Ok()) << list.error;
    // The array has 4 slots in both cases; ReadList must stop at _size and leave out the padding.
    EXPECT_EQ(list.items.size(), c.count);
  }
}

TEST(NrbfGolden, ClipFieldsReadBack) {
  const DecodeResult decoded = Decode(ClipListStream());
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  const ListResult list = ReadList(decoded.root);
  ASSERT_TRUE(list.Ok()) << list.error;
  EXPECT_EQ(list.element, ClipType());
  ASSERT_EQ(list.items.size(), 2u);
  const ClassValue* second = list.items[1].AsClass();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->layout, list.items[0].AsClass()->layout);  // ClassWithId shares the first's layout
  EXPECT_EQ(*second->Find("Kind")->Get<std::int32_t>(), -1);
  // Compared as bits, to show that the nearest Single to 0.1 arrived exactly.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*second->Find("Score")->Get<float>()), 0x3DCCCCCDu);
  EXPECT_EQ(*second->Find("Title")->Get<std::string>(), "");
  EXPECT_EQ(*second->Find("Liked")->Get<bool>(), false);
  // An unknown member name gives a null pointer, which is why the lookups above may be
  // dereferenced only for names the layout has.
  EXPECT_EQ(second->Find("Missing"), nullptr);
}

TEST(NrbfDecode, ResolvesBackAndForwardReferences) {
  Bytes b;
  b.Header();
  b.U8(0x04).I32(1);
  b.Str(
      "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
      "PublicKeyToken=b77a5c561934e089]]");
  b.I32(3).Str("_items").Str("_size").Str("_version").U8(6).U8(0).U8(0).U8(8).U8(8);
  // _items is object 2, _size is 3 and _version 5. The size is less than the array's 5 slots, so
  // the two nulls at the end must not show up in the list.
  b.U8(0x09).I32(2).I32(3).I32(5);
  b.U8(0x11).I32(2).I32(5);
  b.U8(0x06).I32(3).Str("dup");
  b.U8(0x09).I32(3);  // the same string object again
  // Object 7 isn't known yet when this slot is read, so the decoder has to keep the reference and
  // fill the slot later.
  b.U8(0x09).I32(7);  // a string defined after the array
  b.U8(0x0D).U8(2);
  // A record at the top level, outside any array or member; it exists only to be referred to.
  b.U8(0x06).I32(7).Str("later");
  b.U8(0x0B);
  const DecodeResult decoded = Decode(b.data);
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  const ListResult list = ReadList(decoded.root);
  ASSERT_TRUE(list.Ok()) << list.error;
  EXPECT_TRUE(list.items == (std::vector<Value>{"dup", "dup", "later"}));
}

TEST(NrbfRoundTrip, DecodesWhatItEncodes) {
  const auto clip = ClipLayout();
  // One member for each of the listed primitive types, plus an object and a primitive array. The
  // values in the last but one case below must stay in this order.
  const std::vector<MemberInfo> wide = {
      {"D", TypeInfo::Primitive(PrimitiveType::Double)},
      {"L", TypeInfo::Primitive(PrimitiveType::Int64)},
      {"U", TypeInfo::Primitive(PrimitiveType::UInt32)},
      {"Q", TypeInfo::Primitive(PrimitiveType::UInt64)},
      {"B", TypeInfo::Primitive(PrimitiveType::Byte)},
      {"S", TypeInfo::Primitive(PrimitiveType::SByte)},
      {"H", TypeInfo::Primitive(PrimitiveType::Int16)},
      {"W", TypeInfo::Primitive(PrimitiveType::UInt16)},
      {"C", TypeInfo::Primitive(PrimitiveType::Char)},
      {"O", TypeInfo::Object()},
      {"A", TypeInfo::PrimitiveArray(PrimitiveType::Single)},
  };
  auto floats =
      std::make_shared<ArrayValue>(ArrayValue{TypeInfo::Primitive(PrimitiveType::Single), {0.3f, -0.0f}});
  struct Case {
    std::string name;
    Value value;
  };
  // The NaN and the negative zeros need equality by bits: with ordinary float comparison a NaN
  // differs from itself, and -0 equals 0. Integers are held in a wider type where needed, so
  // 4000000000 for a UInt32 is an Int64 here, and a Char is held as UTF-8 text. An Int32 array
  // cannot hold nulls, so its unused fourth slot is filled with 0.
  const std::vector<Case> cases = {
      {"fractional and odd floats",
       MakeList(ClipType(), {Clip(clip, 1, 0.1f, "a", true), Clip(clip, 2, -3.4028235e38f, "b", false),
                             Clip(clip, 3, 1e-45f, "c", true), Clip(clip, 4, -0.0f, "d", false),
                             Clip(clip, 5, std::bit_cast<float>(0x7FC01234u), "e", true)})},
      {"empty and non-ASCII text",
       MakeList(TypeInfo::String(), {"", "na\xC3\xAFve", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"})},
      {"empty string list", MakeList(TypeInfo::String(), {})},
      {"empty class list", MakeList(ClipType(), {})},
      {"null strings", MakeList(TypeInfo::String(), {Value(), "a", Value(), Value(), Value()})},
      {"null clips and a null title",
       MakeList(ClipType(), {Value(), Clip(clip, 1, 1.5f, Value(), true), Value()}, ListCapacity::Exact)},
      {"int list padded with zeros", MakeList(TypeInfo::Primitive(PrimitiveType::Int32), {1, -2, 3})},
      {"boxed values", MakeList(TypeInfo::Object(), {true, 5, std::int64_t{-6}, 1.5f, 2.25, "s", Value(),
                                                     Clip(clip, 9, 0.5f, "x", false)})},
      {"every primitive",
       Instance(wide, {0.1, std::int64_t{-1} << 40, std::int64_t{4000000000}, std::int64_t{1} << 62, 255,
                       -128, -32768, 65535, "\xE2\x82\xAC", Value(), Value(floats)})},
      {"string root", Value("just text")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodeResult encoded = Encode(c.value);
    ASSERT_TRUE(encoded.Ok()) << encoded.error;
    const DecodeResult decoded = Decode(encoded.bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(decoded.root == c.value);
    // Encoding the decoded graph must give the same bytes again. That also catches a difference in
    // sharing or numbering which comparing values would not show.
    const EncodeResult again = Encode(decoded.root);
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_EQ(again.bytes, encoded.bytes);
  }
}

TEST(NrbfRoundTrip, SharedInstanceStaysShared) {
  // Both list slots hold the same shared object, so the stream must contain one clip and two
  // references to it.
  const Value clip = Clip(ClipLayout(), 1, 1, "same", true);
  const EncodeResult encoded = Encode(MakeList(ClipType(), {clip, clip}));
  ASSERT_TRUE(encoded.Ok()) << encoded.error;
  const DecodeResult decoded = Decode(encoded.bytes);
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  const ListResult list = ReadList(decoded.root);
  ASSERT_TRUE(list.Ok()) << list.error;
  ASSERT_EQ(list.items.size(), 2u);
  ASSERT_NE(list.items[0].AsClass(), nullptr);
  // Addresses are compared because two equal copies would pass a comparison by value.
  EXPECT_EQ(list.items[0].AsClass(), list.items[1].AsClass());
}

TEST(NrbfList, CapacityRules) {
  struct Case {
    std::size_t count;
    ListCapacity capacity;
    std::size_t length;
  };
  // Doubling goes from nothing to 4 and then by powers of two: 5 items need 8 slots and 9 need 16.
  // Exact gives one slot for each item.
  const std::vector<Case> cases = {
      {0, ListCapacity::Doubling, 0}, {1, ListCapacity::Doubling, 4},  {4, ListCapacity::Doubling, 4},
      {5, ListCapacity::Doubling, 8}, {9, ListCapacity::Doubling, 16}, {0, ListCapacity::Exact, 0},
      {5, ListCapacity::Exact, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items, capacity rule " << static_cast<int>(c.capacity));
    const Value list = MakeList(TypeInfo::String(), std::vector<Value>(c.count, Value("x")), c.capacity);
    const ArrayValue* array = list.AsClass()->Find("_items")->AsArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->items.size(), c.length);
    // _size stays the number of items even where the array is longer.
    EXPECT_EQ(*list.AsClass()->Find("_size")->Get<std::int32_t>(), static_cast<std::int32_t>(c.count));
    EXPECT_EQ(ReadList(list).items.size(), c.count);
  }
}

TEST(NrbfList, RejectsWhatIsNotAList) {
  const auto withSize = [](std::int32_t size) {
    // A list is reached through a const pointer, so its object is copied before the change. One
    // item gives an array of 4 slots, the 4 in the expected messages.
    auto list = std::make_shared<ClassValue>(*MakeList(TypeInfo::String(), {"a"}).AsClass());
    // Index 1 is _size, after _items and before _version.
    list->values[1] = Value(size);
    return Value(std::move(list));
  };
  struct Case {
    std::string name;
    Value value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a string", Value("x"), "not a List`1"},
      {"another class", Clip(ClipLayout(), 1, 1, "t", true), "not a List`1"},
      {"size beyond the array", withSize(5), "List`1 _size 5 is outside its array of 4"},
      {"negative size", withSize(-1), "List`1 _size -1 is outside its array of 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadList(c.value).error, c.error);
  }
}

TEST(NrbfEncode, NullRunsUseTheShortestRecord) {
  struct Case {
    int nulls;
    std::vector<std::uint8_t> tail;  // the run, then MessageEnd
  };
  // One null takes a single byte; 2 to 255 take a record with a one-byte count; from 256 on the
  // count is a four-byte integer. 255 and 256 test the switch, and 300 is 0x12C, stored as 2C 01
  // 00 00.
  const std::vector<Case> cases = {
      {1, {0x0A, 0x0B}},
      {2, {0x0D, 0x02, 0x0B}},
      {255, {0x0D, 0xFF, 0x0B}},
      {256, {0x0E, 0x00, 0x01, 0x00, 0x00, 0x0B}},
      {300, {0x0E, 0x2C, 0x01, 0x00, 0x00, 0x0B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nulls);
    // Default values are null, so only slot 0 needs filling. The string in it keeps the run from
    // being the whole array.
    std::vector<Value> items(static_cast<std::size_t>(c.nulls) + 1);
    items[0] = Value("x");
    // The array itself is the root, with no list around it, so the null run is the last thing
    // before MessageEnd.
    const Value array(std::make_shared<ArrayValue>(ArrayValue{TypeInfo::String(), items}));
    const EncodeResult encoded = Encode(array);
    ASSERT_TRUE(encoded.Ok()) << encoded.error;
    // Guards the comparison from the end, which would otherwise read past the front of a shorter
    // result.
    ASSERT_GE(encoded.bytes.size(), c.tail.size());
    EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), encoded.bytes.rbegin()));
    const DecodeResult decoded = Decode(encoded.bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(decoded.root == array);
  }
}

TEST(NrbfEncode, RejectsValuesItCannotWrite) {
  const auto clip = ClipLayout();
  auto stringArray =
      std::make_shared<ArrayValue>(ArrayValue{TypeInfo::String(), {Clip(clip, 1, 1, "t", true)}});
  struct Case {
    std::string name;
    Value value;
    std::string error;
  };
  // Messages name the class and member, so a caller can tell which field is wrong. Conversions
  // that could lose something are refused: a Double isn't narrowed to Single, and 256 isn't
  // wrapped into a Byte. In the invalid text, C3 opens a two-byte character, but 28 can't continue
  // one.
  const std::vector<Case> cases = {
      {"primitive root", Value(5), "the root must be a class, an array or a string, not an Int32"},
      {"missing value", Value(std::make_shared<ClassValue>(ClassValue{clip, {1, 1.0f, "t"}})),
       "Demo.Clip has 3 values for 4 members"},
      {"number in a String member", Clip(clip, 1, 1, 5, true),
       "Demo.Clip.Title: an Int32 where String is declared"},
      {"null Int32", Value(std::make_shared<ClassValue>(ClassValue{clip, {Value(), 1.0f, "t", true}})),
       "Demo.Clip.Kind: null cannot be written as Int32"},
      {"double for a Single", Value(std::make_shared<ClassValue>(ClassValue{clip, {1, 1.0, "t", true}})),
       "Demo.Clip.Score: a Double cannot be written as Single"},
      {"Byte out of range", Instance({{"B", TypeInfo::Primitive(PrimitiveType::Byte)}}, {256}),
       "Demo.Thing.B: 256 is out of range for Byte"},
      {"two characters as a Char", Instance({{"C", TypeInfo::Primitive(PrimitiveType::Char)}}, {"ab"}),
       "Demo.Thing.C: a string cannot be written as Char"},
      {"invalid UTF-8", Clip(clip, 1, 1, "\xC3\x28", true), "Demo.Clip.Title is not valid UTF-8"},
      {"class in a string array", Value(stringArray), "an array element: a class where String is declared"},
      {"class type without a library",
       Instance({{"X", TypeInfo{BinaryType::Class, PrimitiveType::Int32, "X", ""}}}, {Value()}),
       "Demo.Thing.X: class type without a library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.value).error, c.error);
  }
}

TEST(NrbfDecode, RejectsMalformedStreams) {
  // Takes a function that fills the builder, so that a stream can be written in place inside the
  // table of cases.
  const auto stream = [](auto build) {
    Bytes b;
    build(b);
    return b.data;
  };
  // A class "C" with one member "m" of the given type detail, then its value bytes.
  const auto oneMember = [](Bytes& b, std::uint8_t kind) {
    // Ends just after the member's kind. Counting from the header's 17 bytes, the kind is byte 30
    // and whatever a case adds starts at byte 31.
    b.Header().U8(0x04).I32(1).Str("C").I32(1).Str("m").U8(kind);
  };
  // One well-formed stream serves two cases at the end: cut by its last byte, and followed by one
  // byte too many.
  std::vector<std::uint8_t> valid = StringListStream();
  std::vector<std::uint8_t> trailing = valid;
  trailing.push_back(0x00);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  // The header takes 1 + 4 * 4 = 17 bytes, so the first record is at byte 17. An array record adds
  // a type byte, an id and a length, which puts its first element, or its element type, at byte
  // 26. In the case of the overlong prefix, the fifth byte adds 0x10 shifted by 28, which is 2^32
  // and too much for a 32-bit length.
  const std::vector<Case> cases = {
      {"empty input", {}, "truncated at byte 0 while reading the header"},
      {"not a stream", {0x42, 0x00}, "not a .NET binary stream: it starts with record type 0x42"},
      {"version 2.0", stream([](Bytes& b) { b.U8(0).I32(1).I32(-1).I32(2).I32(0).U8(0x0B); }),
       "unsupported stream version 2.0"},
      {"unknown record type", stream([](Bytes& b) { b.Header().U8(0x2A); }),
       "unknown record type 0x2A at byte 17"},
      {"class without member types", stream([](Bytes& b) { b.Header().U8(0x03).I32(1); }),
       "class record without member types (0x03) at byte 17 is not supported"},
      {"remoting call", stream([](Bytes& b) { b.Header().U8(0x15); }),
       "remoting message record (0x15) at byte 17 is not supported"},
      {"reference at the top", stream([](Bytes& b) { b.Header().U8(0x09).I32(1); }),
       "unexpected MemberReference record at byte 17"},
      {"Decimal elements", stream([](Bytes& b) { b.Header().U8(0x0F).I32(1).I32(1).U8(5); }),
       "unsupported primitive type 5 at byte 26"},
      {"unknown member type", stream([&](Bytes& b) { oneMember(b, 9); }), "unknown member type 9 at byte 30"},
      {"duplicate object id",
       stream([](Bytes& b) { b.Header().U8(0x06).I32(1).Str("a").U8(0x06).I32(1).Str("b").U8(0x0B); }),
       "duplicate object id 1 at byte 24"},
      {"dangling reference",
       stream([](Bytes& b) { b.Header().U8(0x10).I32(1).I32(1).U8(0x09).I32(5).U8(0x0B); }),
       "reference at byte 26 to object id 5, which is never defined"},
      {"reference cycle",
       stream([](Bytes& b) { b.Header().U8(0x10).I32(1).I32(1).U8(0x09).I32(1).U8(0x0B); }),
       "reference cycle through the object at byte 17"},
      {"unknown metadata", stream([](Bytes& b) { b.Header().U8(0x01).I32(1).I32(9); }),
       "class record at byte 17 refers to unknown metadata id 9"},
      {"unknown library", stream([](Bytes& b) { b.Header().U8(0x05).I32(1).Str("C").I32(0).I32(9); }),
       "unknown library id 9 at byte 28"},
      {"null run overruns the array",
       stream([](Bytes& b) { b.Header().U8(0x11).I32(1).I32(2).U8(0x0D).U8(3); }),
       "null run of 3 at byte 26 overruns the array (2 slots left)"},
      {"null run in a member", stream([&](Bytes& b) {
         // Kind 1 is a String. A member has room for one value, so a run of two nulls has nowhere
         // to go.
         oneMember(b, 1);
         b.U8(0x0D).U8(2);
       }),
       "null run at byte 31 outside an array"},
      {"string for a string array", stream([&](Bytes& b) {
         // Kind 6 is a string array. A single string is a valid record here but not of the
         // declared type.
         oneMember(b, 6);
         b.U8(0x06).I32(2).Str("s").U8(0x0B);
       }),
       "a string at byte 31 where a String array was expected"},
      {"boxed primitive for a string",
       stream([](Bytes& b) { b.Header().U8(0x11).I32(1).I32(1).U8(0x08).U8(8).I32(0); }),
       "boxed primitive at byte 26 where String was expected"},
      {"two-dimensional array", stream([](Bytes& b) { b.Header().U8(0x07).I32(1).U8(2).I32(2); }),
       "array at byte 17 is not single-dimensional and zero-based"},
      {"undefined root", stream([](Bytes& b) { b.Header(5).U8(0x06).I32(1).Str("a").U8(0x0B); }),
       "root object id 5 is never defined"},
      {"invalid UTF-8", stream([](Bytes& b) { b.Header().U8(0x06).I32(1).U8(2).U8(0xC3).U8(0x28); }),
       "invalid UTF-8 in a string at byte 22"},
      {"Boolean 2", stream([](Bytes& b) { b.Header().U8(0x0F).I32(1).I32(1).U8(1).U8(2); }),
       "invalid Boolean 2 at byte 27"},
      {"overlong length prefix",
       stream([](Bytes& b) { b.Header().U8(0x06).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x10); }),
       "invalid length of a string at byte 22"},
      {"missing MessageEnd", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1),
       "truncated at byte " + std::to_string(valid.size() - 1) + " while reading a record type"},
      {"bytes after MessageEnd", trailing,
       "1 stray bytes after MessageEnd at byte " + std::to_string(valid.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult decoded = Decode(c.bytes);
    EXPECT_EQ(decoded.error, c.error);
    // A failed decode must give a null root, not the part of the graph built so far.
    EXPECT_TRUE(decoded.root.IsNull());
  }
}

TEST(NrbfDecode, RejectsForgedCountsBeforeAllocating) {
  const auto stream = [](auto build) {
    Bytes b;
    b.Header();
    build(b);
    // These are the 10 bytes that the messages below report as left. Read as a record type, a zero
    // byte means a stream header, which explains the error of the array that is allowed but runs
    // out of elements.
    b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);  // ten bytes that follow
    return b.data;
  };
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  // 0x7FFFFFFF is the largest count a signed 32-bit field can hold. The Int32 array needs
  // 2147483647 * 4 = 8589934588 bytes, a product that must be computed in more than 32 bits. The
  // prefix FF FF FF FF 07 decodes to the same largest value, the longest string length still
  // accepted as a number.
  const std::vector<Case> cases = {
      {"string array", stream([](Bytes& b) { b.U8(0x11).I32(1).I32(0x7FFFFFFF); }),
       "array length 2147483647 at byte 17 exceeds the memory allowed for this input"},
      {"object array", stream([](Bytes& b) { b.U8(0x10).I32(1).I32(0x7FFFFFFF); }),
       "array length 2147483647 at byte 17 exceeds the memory allowed for this input"},
      {"class array", stream([](Bytes& b) {
         // The array's element type refers to library 2, so that record has to come first. It
         // takes 65 bytes, which moves the array to byte 17 + 65 = 82.
         b.U8(0x0C).I32(2).Str(kDemoLibrary);
         b.U8(0x07).I32(1).U8(0).I32(1).I32(0x7FFFFFFF).U8(4).Str("Demo.Clip").I32(2);
       }),
       "array length 2147483647 at byte 82 exceeds the memory allowed for this input"},
      // Within what the input's size allows, but far more than its bytes hold: read until they run out.
      {"object array longer than its bytes", stream([](Bytes& b) { b.U8(0x10).I32(1).I32(100000); }),
       "unexpected SerializedStreamHeader record at byte 26"},
      {"Int32 array", stream([](Bytes& b) { b.U8(0x0F).I32(1).I32(0x7FFFFFFF).U8(8); }),
       "truncated at byte 27: an array of 2147483647 Int32 needs 8589934588 bytes, 10 left"},
      {"member count", stream([](Bytes& b) { b.U8(0x04).I32(1).Str("C").I32(0x7FFFFFFF); }),
       "truncated at byte 28: 2147483647 members announced, 10 bytes left"},
      {"string length",
       stream([](Bytes& b) { b.U8(0x06).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07); }),
       "truncated at byte 27 while reading a string (2147483647 bytes, 10 left)"},
      {"null run", stream([](Bytes& b) { b.U8(0x11).I32(1).I32(4).U8(0x0E).I32(0x7FFFFFFF); }),
       "null run of 2147483647 at byte 26 overruns the array (4 slots left)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes).error, c.error);
  }
}

// A Demo.Node has one member, "Next", of its own class.
void NodeClass(Bytes& b, std::int32_t id) {
  // Stops before the value of Next, which the caller must write. The caller must also have
  // declared library 100, used here both for the member's type and for the class itself. The id
  // serves later records as the metadata id.
  b.U8(0x05).I32(id).Str("Demo.Node").I32(1).Str("Next").U8(4).Str("Demo.Node").I32(100).I32(100);
}

// Nodes 1 to n, each written after the one it points back to, as BinaryFormatter writes a list whose
// records each refer to an earlier one; the root is the last.
std::vector<std::uint8_t> BackLinkedChain(std::int32_t n) {
  Bytes b;
  // The root is node n, the last one written. In a long chain one node also has id 100, so library
  // ids and object ids must be kept apart.
  b.Header(n).U8(0x0C).I32(100).Str(kDemoLibrary);
  NodeClass(b, 1);
  // Node 1 ends the chain with a null.
  b.U8(0x0A);
  // Each later node reuses the metadata of node 1 and refers to the node before it. For n = 3 the
  // root is 3, which leads to 2, then to 1, then to null.
  for (std::int32_t id = 2; id <= n; ++id) b.U8(0x01).I32(id).I32(1).U8(0x09).I32(id - 1);
  b.U8(0x0B);
  return b.data;
}

// Builds from the tail: the first node made holds a null and each new one holds the node before
// it, so the value returned is the head. A length of 0 gives a null value.
Value ForwardChain(int length) {
  auto layout = std::make_shared<ClassLayout>(
      ClassLayout{"Demo.Node",
                  std::string(kDemoLibrary),
                  {{"Next", TypeInfo::Class("Demo.Node", std::string(kDemoLibrary))}}});
  Value node;
  for (int i = 0; i < length; ++i) node = Value(std::make_shared<ClassValue>(ClassValue{layout, {node}}));
  return node;
}

std::size_t ChainLength(const Value& root) {
  std::size_t length = 0;
  // A loop and not recursion, for the sake of the long chains. Each object on the way must be a
  // class with a Next member, or the pointer here would be null; a null root counts as 0.
  for (const Value* node = &root; !node->IsNull(); node = node->AsClass()->Find("Next")) ++length;
  return length;
}

// Chains of references far longer than the stack could hold as recursion: decoding, comparing, encoding
// and freeing them all stay flat, in both the order we write and the order a .NET writer may.
TEST(NrbfDecode, LongReferenceChainsDecodeCompareEncodeAndFree) {
  constexpr int kLinks = 150000;
  const EncodeResult forward = Encode(ForwardChain(kLinks));
  ASSERT_TRUE(forward.Ok()) << forward.error;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"written by the encoder, each node before its next", forward.bytes},
                        {"each node after the one it points to", BackLinkedChain(kLinks)}};
  // One node fewer than the streams below, so the comparison meets a null on one side only after
  // 149,999 equal steps.
  const DecodeResult shorter = Decode(BackLinkedChain(kLinks - 1));
  ASSERT_TRUE(shorter.Ok()) << shorter.error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both decoded graphs are released at the end of each round. That is where freeing is tested,
    // since a destructor calling the next one would go as deep as the chain.
    DecodeResult decoded = Decode(c.bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(ChainLength(decoded.root), std::size_t{kLinks});
    const EncodeResult encoded = Encode(decoded.root);
    ASSERT_TRUE(encoded.Ok()) << encoded.error;
    DecodeResult again = Decode(encoded.bytes);
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_TRUE(again.root == decoded.root);
    // The last link differs: the walk must reach the end to see it.
    EXPECT_FALSE(shorter.root == decoded.root);
  }
}

TEST(NrbfDecode, BoundsRecordsNestedInsideOthers) {
  const auto nested = [](std::int32_t depth) {
    Bytes b;
    b.Header().U8(0x0C).I32(100).Str(kDemoLibrary);
    NodeClass(b, 1);
    // Each record stands directly in the Next of the one before, with no reference between them.
    // The decoder is then inside all of the open records at once, unlike in the chains above.
    for (std::int32_t id = 2; id <= depth; ++id) b.U8(0x01).I32(id).I32(1);
    b.U8(0x0A).U8(0x0B);
    return b.data;
  };
  // 64 levels is the last depth accepted, and the chain must arrive whole; one more is refused.
  const DecodeResult deepest = Decode(nested(64));
  ASSERT_TRUE(deepest.Ok()) << deepest.error;
  EXPECT_EQ(ChainLength(deepest.root), 64u);
  EXPECT_NE(Decode(nested(65)).error.find("nested deeper than 64 levels"), std::string::npos);
}

// Ids a file chooses (here all multiples of 20753, the bucket count a standard hash table reaches for
// 20,000 entries, so all would share one bucket of a table keyed by them) and references in reverse
// order still resolve to their objects.
TEST(NrbfDecode, ResolvesIdsChosenToCollide) {
  constexpr std::int32_t kCount = 20000;
  // The largest id is 20000 * 20753 = 415,060,000, which still fits a signed 32-bit field.
  constexpr std::int32_t kStep = 20753;
  Bytes b;
  b.Header().U8(0x11).I32(1).I32(kCount);
  // Slot 0 refers to the highest id, while the strings below are written from the lowest. None of
  // the references can be resolved when it is read.
  for (std::int32_t i = kCount; i >= 1; --i) b.U8(0x09).I32(i * kStep);
  for (std::int32_t i = 1; i <= kCount; ++i) b.U8(0x06).I32(i * kStep).Str(std::to_string(i));
  b.U8(0x0B);
  const DecodeResult decoded = Decode(b.data);
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  const ArrayValue* array = decoded.root.AsArray();
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->items.size(), std::size_t{kCount});
  for (std::int32_t i = 0; i < kCount; i += 997) {
    // Slot i holds the string with number 20000 - i, so slot 0 reads "20000" and slot 997 reads
    // "19003".
    EXPECT_EQ(*array->items[static_cast<std::size_t>(i)].Get<std::string>(), std::to_string(kCount - i));
  }
}

// References to one string and runs of nulls cost a few bytes each; what they expand to is bounded
// whatever the input's size, while the sharing a .NET writer really does (one text in many records) reads.
TEST(NrbfDecode, BoundsWhatAFewBytesExpandTo) {
  // The text itself fills the first slot and each further slot costs 5 bytes. Counted once per
  // slot, 100 bytes in 10,001 slots come to about 1 MB, which is accepted. 1000 bytes in 100,001
  // slots come to about 100 MB from roughly 500 KB of input, which is not.
  const auto references = [](std::size_t length, std::int32_t count) {
    Bytes b;
    b.Header().U8(0x11).I32(1).I32(count + 1).U8(0x06).I32(2).Str(std::string(length, 'p'));
    for (std::int32_t i = 0; i < count; ++i) b.U8(0x09).I32(2);
    b.U8(0x0B);
    return b.data;
  };
  // The padding is a string outside the array. It makes the input longer, and with it the
  // allowance, without using any slot.
  const auto nulls = [](std::int32_t count, std::size_t padding) {
    Bytes b;
    b.Header().U8(0x10).I32(1).I32(count).U8(0x0E).I32(count).U8(0x06).I32(2).Str(std::string(padding, 'x'));
    b.U8(0x0B);
    return b.data;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;  // what the message says; empty: accepted
  };
  // With no padding the null-run stream is 38 bytes long and still gets its 100,000 slots, so
  // small inputs have an allowance beyond 128 bytes per byte. The oversized array is refused at
  // byte 17, its own record, before the run is read.
  const Case cases[] = {
      {"one description in 10,000 records", references(100, 10000), ""},
      {"one path in 100,000 entries", references(1000, 100000),
       "expand beyond the memory allowed for this input"},
      {"a null run within the input's allowance", nulls(100000, 0), ""},
      // 3 MB of input would allow 400 MB at 128 bytes per byte: the ceiling stops it first.
      {"a null run past the ceiling", nulls(3000000, 3000000),
       "array length 3000000 at byte 17 exceeds the memory allowed for this input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult decoded = Decode(c.bytes);
    if (c.error.empty()) {
      EXPECT_TRUE(decoded.Ok()) << decoded.error;
    } else {
      EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
    }
  }
}

// Two graphs built apart whose nodes each hold the node below twice: 2^100 paths, 101 pairs of nodes.
TEST(NrbfValue, ComparesSharedNodesOnce) {
  // Each call builds its own objects, so the two sides have no address in common and equal
  // pointers can't shorten the comparison. Remembering pairs already compared is what keeps the
  // work small.
  const auto ladder = [](float bottom) {
    auto layout = std::make_shared<ClassLayout>(
        ClassLayout{"Demo.Pair",
                    std::string(kDemoLibrary),
                    {{"Left", TypeInfo::Object()}, {"Right", TypeInfo::Object()}}});
    Value node(bottom);
    for (int i = 0; i < 100; ++i)
      node = Value(std::make_shared<ClassValue>(ClassValue{layout, {node, node}}));
    return node;
  };
  EXPECT_TRUE(ladder(1.0f) == ladder(1.0f));
  // The only difference is at the very bottom, so remembering pairs must not hide a mismatch.
  EXPECT_FALSE(ladder(1.0f) == ladder(-1.0f));
}

std::vector<std::vector<std::uint8_t>> ValidStreams() {
  const auto clip = ClipLayout();
  // Adds what the two hand-made streams lack: boxed values of several types, a null title and a
  // list inside a list.
  const EncodeResult mixed =
      Encode(MakeList(TypeInfo::Object(), {true, 5, std::int64_t{-6}, 1.5f, 2.25, "s", Value(),
                                           Clip(clip, 9, 0.5f, Value(), false),
                                           MakeList(TypeInfo::Primitive(PrimitiveType::Int16), {1, 2})}));
  // ASSERT can't be used in a function that returns a value, so a failure is recorded here and the
  // tests go on.
  EXPECT_TRUE(mixed.Ok()) << mixed.error;
  return {StringListStream(), ClipListStream(), mixed.bytes};
}

TEST(NrbfDecode, EveryTruncationIsReported) {
  for (const auto& stream : ValidStreams()) {
    // Stops one short of the full size, because the whole stream is valid.
    for (std::size_t size = 0; size < stream.size(); ++size) {
      SCOPED_TRACE(testing::Message() << size << " of " << stream.size() << " bytes");
      const DecodeResult decoded = Decode(std::span(stream.data(), size));
      // Searching backwards from position 0 can match only at the start, so this tests the
      // beginning of the message.
      EXPECT_EQ(decoded.error.rfind("truncated at byte ", 0), 0u) << decoded.error;
    }
  }
}

TEST(NrbfDecode, SurvivesRandomByteChanges) {
  const auto streams = ValidStreams();
  // The fixed seed gives the same changes on each run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(20240611);
  int accepted = 0;
  int rejected = 0;
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::uint8_t> bytes = streams[static_cast<std::size_t>(round) % streams.size()];
    const int changes = 1 + static_cast<int>(random() % 3);
    // A position may be hit twice or receive the byte it already had, so fewer bytes than the
    // count may really change.
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    const DecodeResult decoded = Decode(bytes);
    if (!decoded.Ok()) {
      ++rejected;
      continue;
    }
    ++accepted;
    // Whatever is accepted must survive another trip unchanged.
    SCOPED_TRACE(round);
    // The decoder must not accept a graph that the encoder then refuses, which makes this an error
    // rather than a rejected round.
    const EncodeResult encoded = Encode(decoded.root);
    ASSERT_TRUE(encoded.Ok()) << encoded.error;
    const DecodeResult again = Decode(encoded.bytes);
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_TRUE(again.root == decoded.root);
  }
  // If all rounds ended the same way, the test would exercise only one of the two paths.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace plk::nrbf
