/*
 * Converts between .NET binary serialization streams and graphs of Value nodes, and wraps or
 * unwraps List`1 objects in such graphs. Decode parses every record into a pool, sorts the ids,
 * links the references and then builds values from the pool with an explicit stack. Encode writes
 * the root and then works through a queue of the classes and arrays met on the way, giving each
 * node one id so that sharing survives. Inside both, an error is thrown as Failure and turned into
 * the result's error text at the entry point. Comparing and freeing graphs also run as loops, so a
 * long chain of nodes does not use up the call stack.
 */
#include "platform/storage/Nrbf.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <type_traits>
#include <unordered_map>

#include "platform/base/Utf8.h"

namespace plk::nrbf {

namespace {

// These numbers are the bytes in the stream: the Encoder writes them as they stand and the Decoder
// switches on them, so they cannot be renumbered.
enum Record : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kNullMultiple256 = 13,
  kNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

// Records written inside other records (not references) nest at most this deep; that walk is recursive.
constexpr int kMaxDepth = 64;
// Null runs and string references let a few bytes stand for many values; the decoder grants this much
// memory per input byte (plus a floor, up to a ceiling) so a forged count fails before anything is
// allocated for it.
constexpr std::size_t kBudgetPerByte = 128;
// An input of 1,000 bytes may use 16,777,216 + 128,000 bytes. The ceiling takes over once the
// input reaches 1,966,080 bytes, where 16 MiB + 128 * size comes to 256 MiB.
constexpr std::size_t kBudgetFloor = std::size_t{16} << 20;
constexpr std::size_t kBudgetCeiling = std::size_t{256} << 20;
// A string met again through a reference is a copy; all copies together may add this plus the input size.
constexpr std::size_t kCopyFloor = std::size_t{16} << 20;
// Shared by MakeList, which builds the class name from it, and ReadList, which recognises a list
// by it.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// Carries a decode or encode error out of the nested readers and writers to the public entry points.
struct Failure {
  std::string message;
};

void Append(std::string& out, std::string_view text) {
  out += text;
}
template <std::integral T>
void Append(std::string& out, T number) {
  // A std::uint8_t comes out as a number, not as a character, because to_string takes it as an
  // int.
  out += std::to_string(number);
}

template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  (Append(out, parts), ...);
  return out;
}

template <typename... Parts>
[[noreturn]] void Fail(const Parts&... parts) {
  // Decode and Encode catch this. Being noreturn, it can also end a function that must return a
  // value.
  throw Failure{Cat(parts...)};
}

std::string Hex(std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // The high half of the byte comes first: 17 gives "0x11".
  return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
}

std::string_view RecordName(std::uint8_t record) {
  // Names just the records that ReadObject refuses as out of place; the other codes have no name
  // here.
  switch (record) {
    case kHeader:
      return "SerializedStreamHeader";
    case kMemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case kMemberReference:
      return "MemberReference";
    case kObjectNull:
      return "ObjectNull";
    case kMessageEnd:
      return "MessageEnd";
    case kNullMultiple256:
      return "ObjectNullMultiple256";
    case kNullMultiple:
      return "ObjectNullMultiple";
    default:
      return "unknown";
  }
}

bool IsKnownPrimitive(std::uint8_t type) {
  // Refuses 0, 4, 5, 12, 13 and everything above 16. The decoder casts a byte to PrimitiveType
  // only after this test, and CheckType applies it before the encoder writes one.
  return (type >= 1 && type <= 3) || (type >= 6 && type <= 11) || (type >= 14 && type <= 16);
}

std::string_view PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return "Boolean";
    case PrimitiveType::Byte:
      return "Byte";
    case PrimitiveType::Char:
      return "Char";
    case PrimitiveType::Double:
      return "Double";
    case PrimitiveType::Int16:
      return "Int16";
    case PrimitiveType::Int32:
      return "Int32";
    case PrimitiveType::Int64:
      return "Int64";
    case PrimitiveType::SByte:
      return "SByte";
    case PrimitiveType::Single:
      return "Single";
    case PrimitiveType::UInt16:
      return "UInt16";
    case PrimitiveType::UInt32:
      return "UInt32";
    case PrimitiveType::UInt64:
      return "UInt64";
  }
  return "unknown";
}

// Bytes one value takes in the stream (a Char takes one to three).
std::size_t PrimitiveSize(PrimitiveType type) {
  // The default covers the one-byte types and gives the least a Char can take. ReadArray relies on
  // this as a lower bound for the bytes an array needs.
  switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
      return 8;
    default:
      return 1;
  }
}

std::string_view KindName(BinaryType kind) {
  switch (kind) {
    case BinaryType::Primitive:
      return "a primitive";
    case BinaryType::String:
      return "String";
    case BinaryType::Object:
      return "Object";
    case BinaryType::SystemClass:
      return "a core-library class";
    case BinaryType::Class:
      return "a class";
    case BinaryType::ObjectArray:
      return "an Object array";
    case BinaryType::StringArray:
      return "a String array";
    case BinaryType::PrimitiveArray:
      return "a primitive array";
  }
  return "unknown";
}

std::string_view Describe(const Value& value) {
  // Null is asked first because an empty class or array pointer also counts as null. The string is
  // what remains once the other alternatives are ruled out.
  if (value.IsNull()) return "null";
  if (value.AsClass()) return "a class";
  if (value.AsArray()) return "an array";
  if (value.Get<bool>()) return "a Boolean";
  if (value.Get<std::int32_t>()) return "an Int32";
  if (value.Get<std::int64_t>()) return "an Int64";
  if (value.Get<float>()) return "a Single";
  if (value.Get<double>()) return "a Double";
  return "a string";
}

// Whether a value may fill a slot declared as `kind`; primitive slots hold raw values and never match.
bool Fits(BinaryType kind, PrimitiveType primitive, const Value& value) {
  // Null passes before the declared kind is looked at; both callers deal with primitive slots
  // before they get here.
  if (value.IsNull()) return true;
  const ArrayValue* array = value.AsArray();
  switch (kind) {
    case BinaryType::Object:
      return true;
    case BinaryType::String:
      return value.Get<std::string>() != nullptr;
    case BinaryType::SystemClass:
    case BinaryType::Class:
      // An array may fill a class slot because an array type can be declared by its class name:
      // ItemsType declares the _items of a list of classes as the class name followed by "[]".
      return value.AsClass() || array;
    case BinaryType::ObjectArray:
      return array && array->element.kind == BinaryType::Object;
    case BinaryType::StringArray:
      return array && array->element.kind == BinaryType::String;
    case BinaryType::PrimitiveArray:
      return array && array->element.kind == BinaryType::Primitive && array->element.primitive == primitive;
    case BinaryType::Primitive:
      return false;
  }
  return false;
}

// A .NET Char is one UTF-16 unit: a single minimally encoded character below U+10000, not a surrogate.
bool IsSingleChar(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto trail = [&](std::size_t i) { return (at(i) & 0xC0) == 0x80; };
  if (text.size() == 1) return at(0) < 0x80;
  // A two-byte lead below 0xC2 would encode a character that fits in one byte, so it is refused as
  // not minimal.
  if (text.size() == 2) return at(0) >= 0xC2 && at(0) <= 0xDF && trail(1);
  if (text.size() != 3 || (at(0) & 0xF0) != 0xE0 || !trail(1) || !trail(2)) return false;
  // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC, which passes. ED A0 80 gives 0xD800, a
  // surrogate, and fails; anything below 0x800 should have taken fewer bytes and fails too.
  const std::uint32_t code = ((at(0) & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
  return code >= 0x800 && (code < 0xD800 || code > 0xDFFF);
}

// Parses every record into a pool, then resolves references from the pool into values.
class Decoder {
 public:
  // Keeps a view of the input, not a copy, so the bytes must outlive the decoder. One decoder
  // serves one Run, since the position, the budgets and the pool are not reset.
  explicit Decoder(std::span<const std::uint8_t> bytes)
      : bytes_(bytes),
        budget_(std::min(kBudgetCeiling, kBudgetFloor + kBudgetPerByte * bytes.size())),
        copyBudget_(kCopyFloor + bytes.size()) {}

  // The order is fixed: IndexIds must sort the ids before Lookup can search them, and Link must
  // count the uses before Settle may move values out. References can point forward in the stream,
  // which is why nothing is resolved until MessageEnd has been read.
  Value Run() {
    ReadHeader();
    for (;;) {
      const std::size_t at = pos_;
      const std::uint8_t record = U8("a record type");
      if (record == kMessageEnd) break;
      if (record == kLibrary) {
        ReadLibrary(at);
        continue;
      }
      // A record at the top level starts at depth 1 and needs a positive id, as nothing else could
      // refer to it. A class written in place inside another record may have an id of zero or
      // below.
      const std::size_t index = ReadObject(record, at, 1);
      if (pool_[index].id <= 0)
        Fail("object at byte ", at, " has id ", pool_[index].id, ", not a positive one");
    }
    if (pos_ != bytes_.size()) Fail(bytes_.size() - pos_, " stray bytes after MessageEnd at byte ", pos_ - 1);
    IndexIds();
    const std::size_t root = Lookup(rootId_);
    if (root == kNone) Fail("root object id ", rootId_, " is never defined");
    Link();
    // The result counts as one more use of the root. Without it, the last slot that refers to the
    // root would move its value away before it is returned.
    ++uses_[root];
    state_.assign(pool_.size(), State::Open);
    resolved_.resize(pool_.size());
    // Settles every object, not just those the root reaches, so a cycle or a wrongly typed slot in
    // an unreachable object fails the decode as well.
    for (std::size_t i = 0; i < pool_.size(); ++i) Settle(i);
    return std::move(resolved_[root]);
  }

 private:
  // A member or element as read: a raw value, an object read in place, or a reference by id.
  struct Slot {
    enum class Kind : std::uint8_t { Value, Object, Reference };
    // Value uses `value`, Object uses `index` into the pool, and Reference uses `id` until Link
    // looks it up and turns the slot into an Object. A null is a Value slot whose value is left
    // empty.
    Kind kind = Kind::Value;
    BinaryType expected = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::int32_t id = 0;
    std::size_t index = 0;
    // Where the slot's record starts in the input, kept for error messages.
    std::size_t at = 0;
    Value value;
  };
  // A slot is charged together with the Value it becomes, since the slots of an object and its
  // built values exist at the same time.
  static constexpr std::size_t kSlotCost = sizeof(Slot) + sizeof(Value);

  // An object record before its references are resolved.
  struct Parsed {
    enum class Kind : std::uint8_t { String, Class, Array };
    // A String uses `text`, a Class uses `layout` and `slots`, and an Array uses `element` with
    // either `values` (primitives) or `slots` (everything else). ReadString relies on String being
    // the default.
    Kind kind = Kind::String;
    std::size_t at = 0;
    std::int32_t id = 0;
    std::string text;
    std::shared_ptr<const ClassLayout> layout;
    TypeInfo element;
    std::vector<Slot> slots;
    std::vector<Value> values;  // primitive array elements
  };

  // Classes and arrays pass through all three states, while strings go straight to Settled.
  // Meeting a Settling object again means it contains itself.
  enum class State : std::uint8_t { Open, Settling, Settled };

  // An object whose value is being built: the next of its slots to take, and where the values go.
  struct Frame {
    std::size_t index = 0;
    std::size_t next = 0;
    std::shared_ptr<ClassValue> object;
    std::shared_ptr<ArrayValue> array;
    // Points into the node that `object` or `array` owns. The node stays where it is on the heap,
    // so the pointer survives the frame being moved when frames_ grows.
    std::vector<Value>* items = nullptr;
  };

  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  bool Afford(std::size_t count, std::size_t each) {
    // Dividing instead of multiplying keeps a huge count from overflowing the test; `each` must
    // not be zero. A refusal leaves the budget as it was, and nothing is ever given back.
    if (count > budget_ / each) return false;
    budget_ -= count * each;
    return true;
  }
  // A copied string is charged twice: to the allowance for copies and to the overall budget.
  bool AffordCopy(std::size_t size) {
    if (size > copyBudget_) return false;
    copyBudget_ -= size;
    return Afford(size, 1);
  }

  std::uint64_t Little(std::size_t size, std::string_view what) {
    // Checked before any byte is touched, so a failed read reports the position where the value
    // would have started.
    if (Remaining() < size) Fail("truncated at byte ", pos_, " while reading ", what);
    std::uint64_t value = 0;
    // The first byte is the lowest: 01 02 00 00 gives 0x0201 = 513.
    for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += size;
    return value;
  }
  std::uint8_t U8(std::string_view what) { return static_cast<std::uint8_t>(Little(1, what)); }
  std::int32_t I32(std::string_view what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4, what)));
  }

  // The 7-bit variable-length prefix of a string: at most five bytes, at most 2^31 - 1.
  std::uint32_t Length(std::string_view what) {
    const std::size_t at = pos_;
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
      if (Remaining() == 0) Fail("truncated at byte ", pos_, " while reading the length of ", what);
      const std::uint8_t byte = bytes_[pos_++];
      // The fifth byte may add three bits, which makes 28 + 3 = 31. The mask also covers the
      // continuation bit, so a sixth byte is never read.
      if (shift == 28 && (byte & 0xF8) != 0) Fail("invalid length of ", what, " at byte ", at);
      // Seven bits a byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
      value |= std::uint32_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }

  std::string Text(std::string_view what) {
    const std::size_t at = pos_;
    const std::uint32_t length = Length(what);
    // Compared with the bytes left before the string is built, so an announced length cannot cause
    // an allocation larger than the input.
    if (length > Remaining()) {
      Fail("truncated at byte ", pos_, " while reading ", what, " (", length, " bytes, ", Remaining(),
           " left)");
    }
    if (!Afford(length, 1)) Fail("text at byte ", at, " exceeds the memory allowed for this input");
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!Utf8Valid(text)) Fail("invalid UTF-8 in ", what, " at byte ", at);
    return text;
  }

  std::string ClassName() {
    const std::size_t at = pos_;
    std::string name = Text("a class name");
    if (name.empty()) Fail("empty class name at byte ", at);
    return name;
  }

  // Integers up to 16 bits and Int32 become an Int32 value; UInt32, Int64 and UInt64 become an
  // Int64; a Char becomes a string. The declared type is kept in the layout or in the array's
  // element type, not in the Value.
  Value ReadPrimitive(PrimitiveType type) {
    const std::size_t at = pos_;
    constexpr std::string_view kWhat = "a primitive value";
    switch (type) {
      case PrimitiveType::Boolean: {
        const std::uint64_t flag = Little(1, kWhat);
        if (flag > 1) Fail("invalid Boolean ", flag, " at byte ", at);
        return Value(flag == 1);
      }
      case PrimitiveType::Byte:
        return Value(static_cast<std::int32_t>(Little(1, kWhat)));
      case PrimitiveType::SByte:
        // The cast through the narrow signed type extends the sign: the byte FF is -1 as an SByte
        // but 255 as a Byte.
        return Value(std::int32_t{static_cast<std::int8_t>(Little(1, kWhat))});
      case PrimitiveType::Int16:
        return Value(std::int32_t{static_cast<std::int16_t>(Little(2, kWhat))});
      case PrimitiveType::UInt16:
        return Value(static_cast<std::int32_t>(Little(2, kWhat)));
      case PrimitiveType::Int32:
        return Value(static_cast<std::int32_t>(Little(4, kWhat)));
      case PrimitiveType::UInt32:
        return Value(static_cast<std::int64_t>(Little(4, kWhat)));
      case PrimitiveType::Int64:
        return Value(static_cast<std::int64_t>(Little(8, kWhat)));
      case PrimitiveType::UInt64: {
        const std::uint64_t number = Little(8, kWhat);
        // Values hold integers as signed 64-bit at most, so a UInt64 above 2^63 - 1 is refused
        // rather than turned negative.
        if (number > std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
          Fail("UInt64 ", number, " at byte ", at, " is beyond the supported range");
        }
        return Value(static_cast<std::int64_t>(number));
      }
      case PrimitiveType::Single:
        return Value(std::bit_cast<float>(static_cast<std::uint32_t>(Little(4, kWhat))));
      case PrimitiveType::Double:
        return Value(std::bit_cast<double>(Little(8, kWhat)));
      case PrimitiveType::Char: {
        if (Remaining() == 0) Fail("truncated at byte ", pos_, " while reading a Char");
        const std::uint8_t lead = bytes_[pos_];
        // The lead byte tells the length. A four-byte lead such as F0 gets 0 and fails, because
        // its character needs two UTF-16 units; so does a stray trailing byte.
        const std::size_t size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (size == 0) Fail("invalid Char at byte ", at);
        if (Remaining() < size) Fail("truncated at byte ", pos_, " while reading a Char");
        std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), size);
        pos_ += size;
        if (!IsSingleChar(text)) Fail("invalid Char at byte ", at);
        return Value(std::move(text));
      }
    }
    Fail("unsupported primitive type at byte ", at);
  }

  void ReadHeader() {
    const std::uint8_t record = U8("the header");
    if (record != kHeader) Fail("not a .NET binary stream: it starts with record type ", Hex(record));
    rootId_ = I32("the root id");
    // Read just to step over it; its value is not checked.
    I32("the header id");
    const std::int32_t major = I32("the major version");
    const std::int32_t minor = I32("the minor version");
    if (major != 1 || minor != 0) Fail("unsupported stream version ", major, ".", minor);
  }

  void ReadLibrary(std::size_t at) {
    const std::int32_t id = I32("a library id");
    std::string name = Text("a library name");
    if (name.empty()) Fail("empty library name at byte ", at);
    // An id is defined once. A second library with the same id fails instead of changing what
    // later records mean.
    if (!libraries_.emplace(id, std::move(name)).second) Fail("duplicate library id ", id, " at byte ", at);
  }

  const std::string& Library() {
    const std::size_t at = pos_;
    const std::int32_t id = I32("a library id");
    const auto found = libraries_.find(id);
    // A library has to be defined earlier in the stream than its first use, unlike an object,
    // whose id may be defined later.
    if (found == libraries_.end()) Fail("unknown library id ", id, " at byte ", at);
    return found->second;
  }

  BinaryType ReadKind() {
    const std::size_t at = pos_;
    const std::uint8_t kind = U8("a member type");
    if (kind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      Fail("unknown member type ", kind, " at byte ", at);
    }
    return static_cast<BinaryType>(kind);
  }

  PrimitiveType ReadPrimitiveType() {
    const std::size_t at = pos_;
    const std::uint8_t type = U8("a primitive type");
    if (!IsKnownPrimitive(type)) Fail("unsupported primitive type ", type, " at byte ", at);
    return static_cast<PrimitiveType>(type);
  }

  // Reads what follows the kind of a type: a primitive code, a class name, or a class name and a
  // library id. String, Object and the arrays of those have nothing more, so no byte is read for
  // them.
  void ReadTypeDetail(TypeInfo& type) {
    switch (type.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        type.primitive = ReadPrimitiveType();
        break;
      case BinaryType::SystemClass:
        type.className = ClassName();
        break;
      case BinaryType::Class:
        type.className = ClassName();
        type.library = Library();
        break;
      default:
        break;
    }
  }

  // Ids are collected while parsing and sorted once after: a hash table keyed by ids the file chooses
  // could be flooded with colliding ones.
  void Register(std::int32_t id, std::size_t index) { ids_.emplace_back(id, index); }

  void IndexIds() {
    // Sorts by id and then by pool index, which puts equal ids side by side with the earliest
    // record first.
    std::sort(ids_.begin(), ids_.end());
    std::size_t duplicate = kNone;
    for (std::size_t i = 1; i < ids_.size(); ++i) {
      // Keeps the repeat that comes first in the stream: with id 7 at indexes 2 and 5 and id 9 at
      // 3 and 4, the repeats are 5 and 4, and the one at 4 is reported.
      if (ids_[i].first == ids_[i - 1].first) duplicate = std::min(duplicate, ids_[i].second);
    }
    if (duplicate != kNone) {
      Fail("duplicate object id ", pool_[duplicate].id, " at byte ", pool_[duplicate].at);
    }
  }

  std::size_t Lookup(std::int32_t id) const {
    // Index 0 sorts before any other with the same id, so the search lands on the id's own pair if
    // there is one. Works only after IndexIds.
    const auto found =
        std::lower_bound(ids_.begin(), ids_.end(), std::pair<std::int32_t, std::size_t>(id, 0));
    return found != ids_.end() && found->first == id ? found->second : kNone;
  }

  // Turns every reference into the index of its object and counts how often each object is used.
  void Link() {
    uses_.assign(pool_.size(), 0);
    for (Parsed& object : pool_) {
      for (Slot& slot : object.slots) {
        if (slot.kind == Slot::Kind::Reference) {
          slot.index = Lookup(slot.id);
          if (slot.index == kNone)
            Fail("reference at byte ", slot.at, " to object id ", slot.id, ", which is never defined");
          slot.kind = Slot::Kind::Object;
        }
        // Objects written in place count just like referenced ones, because Take lowers the count
        // once for each object slot.
        if (slot.kind == Slot::Kind::Object) ++uses_[slot.index];
      }
    }
  }

  // Reads the rest of an object record whose type byte is already consumed and returns its index
  // in the pool. `at` is the position of that type byte, and an object written inside another
  // comes in with a depth one greater than its holder's.
  std::size_t ReadObject(std::uint8_t record, std::size_t at, int depth) {
    if (depth > kMaxDepth) Fail("objects nested deeper than ", kMaxDepth, " levels at byte ", at);
    switch (record) {
      case kClassWithId:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        return ReadClass(record, at, depth);
      case kObjectString:
        return ReadString(at);
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        return ReadArray(record, at, depth);
      case kSystemClassWithMembers:
      case kClassWithMembers:
        Fail("class record without member types (", Hex(record), ") at byte ", at, " is not supported");
      case kMethodCall:
      case kMethodReturn:
        Fail("remoting message record (", Hex(record), ") at byte ", at, " is not supported");
      case kHeader:
      case kMemberPrimitiveTyped:
      case kMemberReference:
      case kObjectNull:
      case kMessageEnd:
      case kNullMultiple256:
      case kNullMultiple:
        Fail("unexpected ", RecordName(record), " record at byte ", at);
      default:
        Fail("unknown record type ", Hex(record), " at byte ", at);
    }
  }

  std::shared_ptr<const ClassLayout> ReadLayout(bool withLibrary) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = ClassName();
    const std::size_t countAt = pos_;
    const std::int32_t count = I32("a member count");
    if (count < 0) Fail("negative member count ", count, " at byte ", countAt);
    // Each member needs at least the length byte of its name, so a count above the bytes left is
    // refused before the members are allocated.
    if (static_cast<std::size_t>(count) > Remaining()) {
      Fail("truncated at byte ", pos_, ": ", count, " members announced, ", Remaining(), " bytes left");
    }
    if (!Afford(static_cast<std::size_t>(count), sizeof(MemberInfo))) {
      Fail("class at byte ", countAt, " exceeds the memory allowed for this input");
    }
    layout->members.resize(static_cast<std::size_t>(count));
    // Holds views of the names stored in the members. They stay valid because the vector got its
    // full size above and does not grow here.
    std::set<std::string_view> names;
    for (MemberInfo& member : layout->members) {
      const std::size_t at = pos_;
      member.name = Text("a member name");
      if (!names.insert(member.name).second) Fail("duplicate member \"", member.name, "\" at byte ", at);
    }
    // The stream lists all names, then all kinds, then all details, so these loops cannot be
    // merged into one pass over the members.
    for (MemberInfo& member : layout->members) member.type.kind = ReadKind();
    for (MemberInfo& member : layout->members) ReadTypeDetail(member.type);
    if (withLibrary) layout->library = Library();
    return layout;
  }

  std::size_t ReadClass(std::uint8_t record, std::size_t at, int depth) {
    // The place in the pool is taken before the members are read, and the object is built in a
    // local variable. Members may add objects of their own, and the growing pool would leave a
    // reference to this entry dangling.
    const std::size_t index = pool_.size();
    pool_.emplace_back();
    Parsed object;
    object.kind = Parsed::Kind::Class;
    object.at = at;
    object.id = I32("an object id");
    // Value types written in place carry ids of zero or below; nothing can refer to them.
    if (object.id > 0) Register(object.id, index);
    if (record == kClassWithId) {
      const std::int32_t metadataId = I32("a metadata id");
      const auto found = metadata_.find(metadataId);
      if (found == metadata_.end()) {
        Fail("class record at byte ", at, " refers to unknown metadata id ", metadataId);
      }
      object.layout = found->second;
    } else {
      object.layout = ReadLayout(record == kClassWithMembersAndTypes);
      // Stored before the members are read, so an object nested in this one can already use the
      // layout. Ids of zero or below are stored too, since a later record may name one as its
      // metadata id.
      metadata_[object.id] = object.layout;
    }
    const std::vector<MemberInfo>& members = object.layout->members;
    if (!Afford(members.size(), kSlotCost))
      Fail("class at byte ", at, " exceeds the memory allowed for this input");
    object.slots.reserve(members.size());
    for (const MemberInfo& member : members) object.slots.push_back(ReadSlot(member.type, depth, nullptr));
    pool_[index] = std::move(object);
    return index;
  }

  std::size_t ReadString(std::size_t at) {
    const std::size_t index = pool_.size();
    pool_.emplace_back();
    Parsed object;
    object.at = at;
    object.id = I32("a string id");
    if (object.id <= 0) Fail("string at byte ", at, " has id ", object.id, ", not a positive one");
    Register(object.id, index);
    object.text = Text("a string");
    pool_[index] = std::move(object);
    return index;
  }

  std::size_t ReadArray(std::uint8_t record, std::size_t at, int depth) {
    const std::size_t index = pool_.size();
    pool_.emplace_back();
    Parsed object;
    object.kind = Parsed::Kind::Array;
    object.at = at;
    object.id = I32("an array id");
    if (object.id <= 0) Fail("array at byte ", at, " has id ", object.id, ", not a positive one");
    Register(object.id, index);
    std::int32_t length = 0;
    if (record == kBinaryArray) {
      const std::size_t shapeAt = pos_;
      const std::uint8_t shape = U8("an array shape");
      const std::int32_t rank = I32("an array rank");
      if (shape > 5) Fail("unknown array shape ", shape, " at byte ", shapeAt);
      // Shapes 0 and 1 are single-dimensional and zero-based (1: its elements are arrays).
      if (shape > 1 || rank != 1) Fail("array at byte ", at, " is not single-dimensional and zero-based");
      length = I32("an array length");
      object.element.kind = ReadKind();
      ReadTypeDetail(object.element);
    } else {
      length = I32("an array length");
      if (record == kArraySinglePrimitive) {
        object.element = TypeInfo::Primitive(ReadPrimitiveType());
      } else {
        object.element = record == kArraySingleString ? TypeInfo::String() : TypeInfo::Object();
      }
    }
    if (length < 0) Fail("negative array length ", length, " at byte ", at);
    const auto count = static_cast<std::size_t>(length);
    if (object.element.kind == BinaryType::Primitive) {
      // For Char this is the least the array can need; ReadPrimitive checks the rest value by
      // value.
      const std::size_t need = count * PrimitiveSize(object.element.primitive);
      if (need > Remaining()) {
        Fail("truncated at byte ", pos_, ": an array of ", count, " ",
             PrimitiveName(object.element.primitive), " needs ", need, " bytes, ", Remaining(), " left");
      }
      if (!Afford(count, sizeof(Value)))
        Fail("array at byte ", at, " exceeds the memory allowed for this input");
      object.values.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        object.values.push_back(ReadPrimitive(object.element.primitive));
    } else {
      if (!Afford(count, kSlotCost))
        Fail("array length ", count, " at byte ", at, " exceeds the memory allowed for this input");
      // Every element but a null run takes a byte at least: a length that the bytes left cannot hold
      // reserves only what they can, and the runs grow the rest as they are met.
      object.slots.reserve(std::min(count, Remaining()));
      while (object.slots.size() < count) {
        std::int32_t run = 0;
        // `run` stays 0 for a single slot, a single null included. Otherwise the slot returned is
        // one null that stands for `run` of them.
        Slot slot = ReadSlot(object.element, depth, &run);
        if (run == 0) {
          object.slots.push_back(std::move(slot));
          continue;
        }
        const std::size_t left = count - object.slots.size();
        // With 5 elements announced and 2 read, a run of 3 fills the array and a run of 4 fails.
        if (static_cast<std::size_t>(run) > left) {
          Fail("null run of ", run, " at byte ", slot.at, " overruns the array (", left, " slots left)");
        }
        object.slots.insert(object.slots.end(), static_cast<std::size_t>(run), slot);
      }
    }
    pool_[index] = std::move(object);
    return index;
  }

  // One member or element. `nullRun` is set only where runs of nulls may stand (inside arrays).
  Slot ReadSlot(const TypeInfo& type, int depth, std::int32_t* nullRun) {
    Slot slot;
    slot.at = pos_;
    slot.expected = type.kind;
    slot.primitive = type.primitive;
    // A primitive slot has no record byte in front of it: its value stands there bare.
    if (type.kind == BinaryType::Primitive) {
      slot.value = ReadPrimitive(type.primitive);
      return slot;
    }
    std::uint8_t record = U8("a record type");
    // Library records may come just before the object that needs them. They are taken in here, and
    // the slot's position moves on to the record that really fills it.
    while (record == kLibrary) {
      ReadLibrary(slot.at);
      slot.at = pos_;
      record = U8("a record type");
    }
    switch (record) {
      case kObjectNull:
        // The slot is left as it was made: a Value slot that holds null.
        return slot;
      case kNullMultiple256:
      case kNullMultiple: {
        if (!nullRun) Fail("null run at byte ", slot.at, " outside an array");
        const std::int32_t count = record == kNullMultiple256 ? U8("a null count") : I32("a null count");
        if (count < 1) Fail("invalid null count ", count, " at byte ", slot.at);
        *nullRun = count;
        return slot;
      }
      case kMemberReference:
        slot.kind = Slot::Kind::Reference;
        slot.id = I32("a reference id");
        return slot;
      case kMemberPrimitiveTyped:
        // A value with its own type code is allowed just where the declared type is Object; a slot
        // declared as primitive was read above.
        if (type.kind != BinaryType::Object) {
          Fail("boxed primitive at byte ", slot.at, " where ", KindName(type.kind), " was expected");
        }
        slot.value = ReadPrimitive(ReadPrimitiveType());
        return slot;
      default:
        slot.kind = Slot::Kind::Object;
        // Whatever is left must be an object written in place; ReadObject refuses record types
        // that are not objects.
        slot.index = ReadObject(record, slot.at, depth + 1);
        return slot;
    }
  }

  // Builds the value of one object and of everything it refers to, depth first on a stack of its own so
  // that a chain of references of any length cannot overflow the call stack.
  void Settle(std::size_t first) {
    if (state_[first] != State::Open) return;
    Open(first);
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      Parsed& object = pool_[frame.index];
      // Every slot has its value, so the node is complete. An array of primitives or an empty
      // object gets here at once.
      if (frame.next == object.slots.size()) {
        Close(frame);
        frames_.pop_back();
        continue;
      }
      Slot& slot = object.slots[frame.next];
      if (slot.kind == Slot::Kind::Object) {
        if (state_[slot.index] == State::Settling)
          Fail("reference cycle through the object at byte ", pool_[slot.index].at);
        // The parent does not advance, so the same slot is looked at again once the child is
        // settled. A string settles inside Open without a frame of its own and is taken on the
        // very next turn.
        if (state_[slot.index] == State::Open) {
          Open(slot.index);  // may move frames_; `frame` is taken afresh
          continue;
        }
      }
      frame.items->push_back(Take(slot));
      ++frame.next;
    }
  }

  void Open(std::size_t index) {
    Parsed& object = pool_[index];
    // A string has no slots to wait for, so it is settled on the spot and its text moved out of
    // the pool.
    if (object.kind == Parsed::Kind::String) {
      resolved_[index] = Value(std::move(object.text));
      state_[index] = State::Settled;
      return;
    }
    state_[index] = State::Settling;
    Frame frame;
    frame.index = index;
    if (object.kind == Parsed::Kind::Class) {
      frame.object = std::make_shared<ClassValue>();
      frame.object->layout = object.layout;
      frame.items = &frame.object->values;
    } else {
      frame.array = std::make_shared<ArrayValue>();
      frame.array->element = object.element;
      // An array of primitives already has its values and no slots; any other array starts empty
      // here and is filled slot by slot.
      frame.array->items = std::move(object.values);
      frame.items = &frame.array->items;
    }
    frame.items->reserve(frame.items->size() + object.slots.size());
    frames_.push_back(std::move(frame));
  }

  void Close(Frame& frame) {
    resolved_[frame.index] = frame.object ? Value(std::move(frame.object)) : Value(std::move(frame.array));
    // Frees the slots as soon as they are used, so the parsed form and the finished values do not
    // both stay in memory until the end.
    pool_[frame.index].slots = {};
    state_[frame.index] = State::Settled;
  }

  // The value of a settled slot. The last use of an object takes it; a string used before then is
  // copied, within the allowance for copies.
  Value Take(Slot& slot) {
    if (slot.kind == Slot::Kind::Value) return std::move(slot.value);
    Value& value = resolved_[slot.index];
    // Checked at each use, not once per object, because two slots that refer to the same object
    // may declare different types.
    if (!Fits(slot.expected, slot.primitive, value)) {
      Fail(Describe(value), " at byte ", slot.at, " where ", KindName(slot.expected), " was expected");
    }
    if (--uses_[slot.index] == 0) return std::move(value);
    // Copying a class or array just shares its node, so only a string, whose text is duplicated,
    // is charged to the allowance.
    const std::string* text = value.Get<std::string>();
    if (text && !AffordCopy(text->size())) {
      Fail("string references at byte ", slot.at, " expand beyond the memory allowed for this input");
    }
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::size_t budget_;
  std::size_t copyBudget_;
  std::int32_t rootId_ = 0;
  // In the order the records begin. Objects are named by index because the vector moves its
  // entries as it grows.
  std::vector<Parsed> pool_;
  std::vector<std::pair<std::int32_t, std::size_t>> ids_;  // (id, pool index), sorted once parsed
  // Trees, not hash tables: their ids come from the file.
  std::map<std::int32_t, std::shared_ptr<const ClassLayout>> metadata_;
  std::map<std::int32_t, std::string> libraries_;
  // uses_, state_ and resolved_ run parallel to pool_: the same index means the same object.
  std::vector<std::uint32_t> uses_;
  std::vector<State> state_;
  std::vector<Value> resolved_;
  std::vector<Frame> frames_;
};

// Writes a value graph: the root first, then every class and array in the order they were referenced.
class Encoder {
 public:
  std::vector<std::uint8_t> Run(const Value& root) {
    const std::string* text = root.Get<std::string>();
    // Other roots have no record of their own that could carry the root id.
    if (!root.AsClass() && !root.AsArray() && !text) {
      Fail("the root must be a class, an array or a string, not ", Describe(root));
    }
    Byte(kHeader);
    // Matches the root because lastId_ starts at 0 and the root is the first to ask NextId for an
    // id, as a string or through Schedule. An id handed out earlier would leave the header
    // pointing at the wrong object.
    Int32(1);  // root id
    Int32(-1);
    Int32(1);
    Int32(0);
    if (text) {
      Byte(kObjectString);
      Int32(NextId());
      Text(*text, "the root string");
    } else {
      Schedule(root);
      while (!queue_.empty()) {
        // Taken out of the queue first, as writing the node may add the nodes it refers to at the
        // back.
        const auto [value, id] = std::move(queue_.front());
        queue_.pop_front();
        if (const ClassValue* object = value.AsClass()) {
          WriteClass(*object, id);
        } else {
          WriteArray(*value.AsArray(), id);
        }
      }
    }
    Byte(kMessageEnd);
    return std::move(out_);
  }

 private:
  // The first record written for a class name, whose layout later instances refer to by id.
  struct Metadata {
    // The object whose record carries the layout in full. It is the metadata id that later
    // ClassWithId records name.
    std::int32_t id = 0;
    std::shared_ptr<const ClassLayout> layout;
  };

  // Where a value sits, for messages: "Demo.Clip.Title" or "an array element".
  static std::string Where(const ClassLayout* layout, std::size_t member) {
    if (!layout) return "an array element";
    return Cat(layout->name, ".", layout->members[member].name);
  }

  void Byte(std::uint8_t byte) { out_.push_back(byte); }
  void Little(std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Int32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }

  void Text(std::string_view text, std::string_view what) {
    if (!Utf8Valid(text)) Fail(what, " is not valid UTF-8");
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      Fail(what, " is too long");
    std::size_t length = text.size();
    // Seven bits a byte, lowest group first, with the high bit set on all but the last: 300 is
    // written as AC 02, which the decoder's Length reads back.
    for (; length >= 0x80; length >>= 7) Byte(static_cast<std::uint8_t>(length | 0x80));
    Byte(static_cast<std::uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.end());
  }

  std::int32_t NextId() {
    // One counter serves strings, classes, arrays and libraries, so no two of them share an id in
    // a stream.
    if (lastId_ == std::numeric_limits<std::int32_t>::max()) Fail("too many objects");
    return ++lastId_;
  }

  std::int32_t Schedule(const Value& value) {
    // The node's address stands for the node: two values that share it get the same id and one
    // record, while two equal but separate nodes are written twice.
    const void* key = value.AsClass() ? static_cast<const void*>(value.AsClass()) : value.AsArray();
    const auto [found, fresh] = ids_.try_emplace(key, 0);
    if (fresh) {
      found->second = NextId();
      queue_.emplace_back(value, found->second);
    }
    return found->second;
  }

  // The first call for a library writes its record on the spot, so it must be made where a new
  // record may begin. WriteMetadata and WriteArray therefore call it before their own record byte;
  // their later calls inside the record just fetch the id.
  std::int32_t LibraryId(const std::string& library) {
    const auto [found, fresh] = libraries_.try_emplace(library, 0);
    if (fresh) {
      found->second = NextId();
      Byte(kLibrary);
      Int32(found->second);
      Text(library, "a library name");
    }
    return found->second;
  }

  // Called before anything of the type is written, so that WriteTypeDetail meets just kinds,
  // primitive codes and names that the decoder accepts. With a null layout the type belongs to an
  // array and `member` is not used.
  static void CheckType(const TypeInfo& type, const ClassLayout* layout, std::size_t member) {
    const BinaryType kind = type.kind;
    if (static_cast<std::uint8_t>(kind) > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      Fail(Where(layout, member), ": unknown member type");
    }
    const bool primitive = kind == BinaryType::Primitive || kind == BinaryType::PrimitiveArray;
    if (primitive && !IsKnownPrimitive(static_cast<std::uint8_t>(type.primitive))) {
      Fail(Where(layout, member), ": unsupported primitive type ", static_cast<std::uint8_t>(type.primitive));
    }
    const bool named = kind == BinaryType::SystemClass || kind == BinaryType::Class;
    if (named && type.className.empty()) Fail(Where(layout, member), ": class type without a name");
    if (kind == BinaryType::Class && type.library.empty()) {
      Fail(Where(layout, member), ": class type without a library");
    }
  }

  void WriteTypeDetail(const TypeInfo& type) {
    switch (type.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        Byte(static_cast<std::uint8_t>(type.primitive));
        break;
      case BinaryType::SystemClass:
        Text(type.className, "a class name");
        break;
      case BinaryType::Class:
        Text(type.className, "a class name");
        Int32(LibraryId(type.library));
        break;
      default:
        break;
    }
  }

  void WriteClass(const ClassValue& object, std::int32_t id) {
    if (!object.layout) Fail("a class value without a layout");
    const ClassLayout& layout = *object.layout;
    // The record holds no separate count of values: a reader takes as many as the layout has
    // members, so a mismatch would shift everything after it.
    if (object.values.size() != layout.members.size()) {
      Fail(layout.name, " has ", object.values.size(), " values for ", layout.members.size(), " members");
    }
    // The root keeps the whole graph alive while it is written, so a layout's address identifies it.
    const auto [seen, fresh] = layoutIds_.try_emplace(&layout, 0);
    // The first object with this layout has to write or find the metadata. Later ones take the
    // short record below, without the checks being repeated.
    if (fresh) {
      seen->second = WriteMetadata(layout, object.layout, id);
    } else {
      Byte(kClassWithId);
      Int32(id);
      Int32(seen->second);
    }
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
      WriteSlot(layout.members[i].type, object.values[i], &layout, i);
    }
  }

  // Checks a layout met for the first time and writes its record head; returns the id of the object
  // whose record carries the metadata.
  std::int32_t WriteMetadata(const ClassLayout& layout, const std::shared_ptr<const ClassLayout>& shared,
                             std::int32_t id) {
    if (layout.name.empty()) Fail("a class without a name");
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
      const MemberInfo& member = layout.members[i];
      if (!names.insert(member.name).second)
        Fail(layout.name, " declares member \"", member.name, "\" twice");
      CheckType(member.type, &layout, i);
    }
    // Libraries come before the first record that names them, as BinaryFormatter orders them.
    if (!layout.library.empty()) LibraryId(layout.library);
    // The libraries of the members' classes must be written now as well, since WriteTypeDetail
    // asks for their ids in the middle of the record.
    for (const MemberInfo& member : layout.members) {
      if (member.type.kind == BinaryType::Class) LibraryId(member.type.library);
    }
    auto key = std::make_pair(layout.name, layout.library);
    const auto known = metadata_.find(key);
    // Another layout object with the same content was written before, so its metadata is used
    // again. This keeps lists made by separate MakeList calls from repeating their member names.
    if (known != metadata_.end() && *known->second.layout == layout) {
      Byte(kClassWithId);
      Int32(id);
      Int32(known->second.id);
      return known->second.id;
    }
    // A class without a library belongs to the core library; its record type carries no library id
    // at the end.
    const bool system = layout.library.empty();
    Byte(system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
    Int32(id);
    Text(layout.name, "a class name");
    Int32(static_cast<std::int32_t>(layout.members.size()));
    for (const MemberInfo& member : layout.members) Text(member.name, "a member name");
    for (const MemberInfo& member : layout.members) Byte(static_cast<std::uint8_t>(member.type.kind));
    for (const MemberInfo& member : layout.members) WriteTypeDetail(member.type);
    if (!system) Int32(LibraryId(layout.library));
    // If a different layout of the same name was known, this one replaces it for later lookups.
    // Objects with the older layout object still find their id through layoutIds_.
    metadata_[std::move(key)] = {id, shared};
    return id;
  }

  void WriteArray(const ArrayValue& array, std::int32_t id) {
    const TypeInfo& element = array.element;
    CheckType(element, nullptr, 0);
    if (array.items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail("an array of ", array.items.size(), " items is too long");
    }
    const auto length = static_cast<std::int32_t>(array.items.size());
    switch (element.kind) {
      case BinaryType::Primitive:
        Byte(kArraySinglePrimitive);
        Int32(id);
        Int32(length);
        Byte(static_cast<std::uint8_t>(element.primitive));
        break;
      case BinaryType::String:
      case BinaryType::Object:
        Byte(element.kind == BinaryType::String ? kArraySingleString : kArraySingleObject);
        Int32(id);
        Int32(length);
        break;
      default: {
        // Has to come before the array's record byte, because it may write a library record.
        if (element.kind == BinaryType::Class) LibraryId(element.library);
        const bool jagged = element.kind == BinaryType::ObjectArray ||
                            element.kind == BinaryType::StringArray ||
                            element.kind == BinaryType::PrimitiveArray;
        Byte(kBinaryArray);
        Int32(id);
        // Shape 1 marks an array whose elements are arrays, 0 a plain one; the decoder accepts
        // both.
        Byte(jagged ? 1 : 0);
        Int32(1);  // rank
        Int32(length);
        Byte(static_cast<std::uint8_t>(element.kind));
        WriteTypeDetail(element);
      }
    }
    for (const Value& item : array.items) WriteSlot(element, item, nullptr, 0);
    // Nulls at the end of the array have no later element to trigger the flush. It also leaves the
    // count at 0 for the next record.
    FlushNulls();
  }

  // Runs of nulls inside an array are written as one record.
  void FlushNulls() {
    // One null takes one byte, 3 nulls become 0D 03, and 300 become 0E 2C 01 00 00. The middle
    // form holds its count in a single byte, hence the limit of 255.
    if (pendingNulls_ == 1) {
      Byte(kObjectNull);
    } else if (pendingNulls_ > 1 && pendingNulls_ < 256) {
      Byte(kNullMultiple256);
      Byte(static_cast<std::uint8_t>(pendingNulls_));
    } else if (pendingNulls_ >= 256) {
      Byte(kNullMultiple);
      Int32(pendingNulls_);
    }
    pendingNulls_ = 0;
  }

  // A class member (layout set) or an array element (layout null).
  void WriteSlot(const TypeInfo& type, const Value& value, const ClassLayout* layout, std::size_t member) {
    if (type.kind == BinaryType::Primitive) {
      WritePrimitive(type.primitive, value, layout, member);
      return;
    }
    if (value.IsNull()) {
      // Runs are allowed only in arrays, as ReadSlot also demands, so a null member gets its own
      // record, while a null element is counted and written later.
      if (layout) {
        Byte(kObjectNull);
      } else {
        ++pendingNulls_;
      }
      return;
    }
    // Held-back nulls stand before this element and must be written first to keep the order. For a
    // class member there are none waiting.
    FlushNulls();
    if (!Fits(type.kind, type.primitive, value)) {
      Fail(Where(layout, member), ": ", Describe(value), " where ", KindName(type.kind), " is declared");
    }
    if (const std::string* text = value.Get<std::string>()) {
      // A string is written in place with a new id each time, even if the same text was written
      // before.
      Byte(kObjectString);
      Int32(NextId());
      Text(*text, Where(layout, member));
    } else if (value.AsClass() || value.AsArray()) {
      Byte(kMemberReference);
      // Only the reference is written here; the node itself follows from the queue. That keeps the
      // encoder from recursing into the graph, however deep it is.
      Int32(Schedule(value));
    } else {
      // The type code follows from what the Value holds, so a boxed Byte that was decoded to an
      // Int32 value is written back as an Int32.
      const PrimitiveType boxed = value.Get<bool>()           ? PrimitiveType::Boolean
                                  : value.Get<std::int32_t>() ? PrimitiveType::Int32
                                  : value.Get<std::int64_t>() ? PrimitiveType::Int64
                                  : value.Get<float>()        ? PrimitiveType::Single
                                                              : PrimitiveType::Double;
      Byte(kMemberPrimitiveTyped);
      Byte(static_cast<std::uint8_t>(boxed));
      WritePrimitive(boxed, value, layout, member);
    }
  }

  [[noreturn]] static void Mismatch(PrimitiveType type, const Value& value, const ClassLayout* layout,
                                    std::size_t member) {
    Fail(Where(layout, member), ": ", Describe(value), " cannot be written as ", PrimitiveName(type));
  }

  void WritePrimitive(PrimitiveType type, const Value& value, const ClassLayout* layout, std::size_t member) {
    switch (type) {
      case PrimitiveType::Boolean: {
        const bool* flag = value.Get<bool>();
        if (!flag) Mismatch(type, value, layout, member);
        Byte(*flag ? 1 : 0);
        return;
      }
      case PrimitiveType::Single: {
        const float* number = value.Get<float>();
        if (!number) Mismatch(type, value, layout, member);
        Little(std::bit_cast<std::uint32_t>(*number), 4);
        return;
      }
      case PrimitiveType::Double: {
        const double* number = value.Get<double>();
        if (!number) Mismatch(type, value, layout, member);
        Little(std::bit_cast<std::uint64_t>(*number), 8);
        return;
      }
      case PrimitiveType::Char: {
        const std::string* text = value.Get<std::string>();
        if (!text || !IsSingleChar(*text)) Mismatch(type, value, layout, member);
        // The bytes go out without a length, as the lead byte tells a reader how many belong to
        // the Char.
        out_.insert(out_.end(), text->begin(), text->end());
        return;
      }
      default:
        break;
    }
    // What counts is the declared type, not whether the value is held as 32 or 64 bits: an Int64
    // value of 200 can be written as a Byte, while 300 fails the range test below.
    std::int64_t number = 0;
    if (const std::int32_t* small = value.Get<std::int32_t>()) {
      number = *small;
    } else if (const std::int64_t* wide = value.Get<std::int64_t>()) {
      number = *wide;
    } else {
      Mismatch(type, value, layout, member);
    }
    // These bounds suit UInt64 as they stand. The unsigned types below lower just `high`, and the
    // signed ones also set `low`.
    std::int64_t low = 0;
    std::int64_t high = std::numeric_limits<std::int64_t>::max();
    switch (type) {
      case PrimitiveType::Byte:
        high = std::numeric_limits<std::uint8_t>::max();
        break;
      case PrimitiveType::SByte:
        low = std::numeric_limits<std::int8_t>::min();
        high = std::numeric_limits<std::int8_t>::max();
        break;
      case PrimitiveType::Int16:
        low = std::numeric_limits<std::int16_t>::min();
        high = std::numeric_limits<std::int16_t>::max();
        break;
      case PrimitiveType::UInt16:
        high = std::numeric_limits<std::uint16_t>::max();
        break;
      case PrimitiveType::Int32:
        low = std::numeric_limits<std::int32_t>::min();
        high = std::numeric_limits<std::int32_t>::max();
        break;
      case PrimitiveType::UInt32:
        high = std::numeric_limits<std::uint32_t>::max();
        break;
      case PrimitiveType::Int64:
        low = std::numeric_limits<std::int64_t>::min();
        break;
      default:
        break;  // UInt64: what fits in an int64 and is not negative
    }
    if (number < low || number > high)
      Fail(Where(layout, member), ": ", number, " is out of range for ", PrimitiveName(type));
    // Writes the low bytes of the two's complement form, so an SByte of -1 becomes FF.
    Little(static_cast<std::uint64_t>(number), PrimitiveSize(type));
  }

  std::vector<std::uint8_t> out_;
  std::int32_t lastId_ = 0;
  // Nulls met in the current array and not yet written; 0 whenever a new record is started from
  // the queue.
  std::int32_t pendingNulls_ = 0;
  // Keyed by the address of the class or array node; strings are not in it.
  std::unordered_map<const void*, std::int32_t> ids_;
  std::deque<std::pair<Value, std::int32_t>> queue_;
  std::map<std::string, std::int32_t> libraries_;
  std::map<std::pair<std::string, std::string>, Metadata> metadata_;
  // The quick way by a layout's address, while metadata_ compares by name, library and content.
  std::unordered_map<const ClassLayout*, std::int32_t> layoutIds_;
};

// The .NET full name of a type, as it appears inside a generic argument.
std::string FullName(const TypeInfo& type) {
  // For example, a list of Int32 has "System.Int32" in its class name and a list of strings
  // "System.String".
  switch (type.kind) {
    case BinaryType::Primitive:
      return Cat("System.", PrimitiveName(type.primitive));
    case BinaryType::String:
      return "System.String";
    case BinaryType::Object:
      return "System.Object";
    case BinaryType::SystemClass:
    case BinaryType::Class:
      return type.className;
    case BinaryType::ObjectArray:
      return "System.Object[]";
    case BinaryType::StringArray:
      return "System.String[]";
    case BinaryType::PrimitiveArray:
      return Cat("System.", PrimitiveName(type.primitive), "[]");
  }
  return {};
}

// How a List`1 declares its _items array of `element`.
TypeInfo ItemsType(const TypeInfo& element) {
  switch (element.kind) {
    case BinaryType::Primitive:
      return TypeInfo::PrimitiveArray(element.primitive);
    case BinaryType::String:
      return TypeInfo::StringArray();
    case BinaryType::Object:
      return TypeInfo::ObjectArray();
    case BinaryType::Class:
      // The array type belongs to the same library as its element: "Demo.Clip" gives "Demo.Clip[]"
      // with the library unchanged.
      return TypeInfo::Class(element.className + "[]", element.library);
    default:
      return TypeInfo::Class(FullName(element) + "[]", "");
  }
}

// What an unused array slot holds: zero for primitives, null otherwise.
Value Unused(const TypeInfo& element) {
  if (element.kind != BinaryType::Primitive) return {};
  switch (element.primitive) {
    case PrimitiveType::Boolean:
      return Value(false);
    case PrimitiveType::Single:
      return Value(0.0f);
    case PrimitiveType::Double:
      return Value(0.0);
    case PrimitiveType::Char:
      // A Char is held as a string of one character, so the zero Char is a string of length 1; an
      // empty one would fail IsSingleChar when written.
      return Value(std::string(1, '\0'));
    case PrimitiveType::Int64:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
      // Same width as ReadPrimitive gives these types, so a padded list compares equal to its
      // decoded form. An Int32 zero would differ, since operator== compares the held type first.
      return Value(std::int64_t{0});
    default:
      return Value(0);
  }
}

}  // namespace

// Takes over the alternative that `other` holds. A class or array is not cloned: both values then
// share one node.
Value::Value(const Value& other) {
  std::visit([this](const auto& x) { data.template emplace<std::decay_t<decltype(x)>>(x); }, other.data);
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Copied in full before the old value is let go. If the copy runs out of memory this value is
    // unchanged, and `other` may even sit inside the node that the assignment frees.
    Value copy(other);
    data = std::move(copy.data);
  }
  return *this;
}

Value::Value(std::shared_ptr<const ClassValue> v) {
  // A null pointer is not stored, so the value stays at its default.
  if (v) data = std::move(v);
}

Value::Value(std::shared_ptr<const ArrayValue> v) {
  if (v) data = std::move(v);
}

bool Value::IsNull() const {
  // An empty class or array pointer counts as null too, which is also what a value of that type
  // holds after being moved from.
  if (const auto* object = Get<std::shared_ptr<const ClassValue>>()) return *object == nullptr;
  if (const auto* array = Get<std::shared_ptr<const ArrayValue>>()) return *array == nullptr;
  return std::holds_alternative<std::monostate>(data);
}

const ClassValue* Value::AsClass() const {
  const auto* object = Get<std::shared_ptr<const ClassValue>>();
  return object ? object->get() : nullptr;
}

const ArrayValue* Value::AsArray() const {
  const auto* array = Get<std::shared_ptr<const ArrayValue>>();
  return array ? array->get() : nullptr;
}

bool operator==(const Value& a, const Value& b) {
  // A stack of pairs still to compare replaces recursion, so the depth of the graphs does not
  // matter.
  std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
  // Pairs of nodes already compared; only nodes held more than once can be met again.
  std::set<std::pair<const void*, const void*>> compared;
  const auto again = [&compared](const auto& x, const auto& y) {
    // A node with one holder on both sides can be reached just once, so it is kept out of the set.
    if (x.use_count() == 1 && y.use_count() == 1) return false;
    // A pair met before is treated as equal here: its children were already compared or are still
    // pending, and any difference among them ends the whole comparison with false.
    return !compared.emplace(x.get(), y.get()).second;
  };
  while (!pending.empty()) {
    const Value* x = pending.back().first;
    const Value* y = pending.back().second;
    pending.pop_back();
    if (x->IsNull() || y->IsNull()) {
      if (x->IsNull() != y->IsNull()) return false;
      continue;
    }
    // The held types must match exactly: an Int32 of 5 is not equal to an Int64 of 5.
    if (x->data.index() != y->data.index()) return false;
    const bool same = std::visit(
        [&](const auto& p) -> bool {
          using T = std::decay_t<decltype(p)>;
          const T& q = std::get<T>(y->data);
          if constexpr (std::is_same_v<T, float>) {
            // Compares the bits, not the number: a NaN equals a NaN with the same bits, while 0.0
            // and -0.0 differ. A value that survives a round trip thus compares equal whatever it
            // is.
            return std::bit_cast<std::uint32_t>(p) == std::bit_cast<std::uint32_t>(q);
          } else if constexpr (std::is_same_v<T, double>) {
            return std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q);
          } else if constexpr (std::is_same_v<T, std::shared_ptr<const ClassValue>>) {
            if (p == q || again(p, q)) return true;
            const bool sameLayout =
                p->layout == q->layout || (p->layout && q->layout && *p->layout == *q->layout);
            if (!sameLayout || p->values.size() != q->values.size()) return false;
            for (std::size_t i = 0; i < p->values.size(); ++i)
              pending.emplace_back(&p->values[i], &q->values[i]);
            return true;
          } else if constexpr (std::is_same_v<T, std::shared_ptr<const ArrayValue>>) {
            if (p == q || again(p, q)) return true;
            if (p->element != q->element || p->items.size() != q->items.size()) return false;
            for (std::size_t i = 0; i < p->items.size(); ++i)
              pending.emplace_back(&p->items[i], &q->items[i]);
            return true;
          } else {
            return p == q;
          }
        },
        x->data);
    if (!same) return false;
  }
  return true;
}

namespace {
// Moves the children of nodes that nobody else holds into one list before those nodes die, so freeing a
// chain is a loop instead of a recursion as deep as the chain.
bool HoldsNodeAlone(const Value& value) {
  // Such a node would be destroyed together with this value. An empty pointer has a use count of 0
  // and gives false.
  if (const auto* object = value.Get<std::shared_ptr<const ClassValue>>()) return object->use_count() == 1;
  if (const auto* array = value.Get<std::shared_ptr<const ArrayValue>>()) return array->use_count() == 1;
  return false;
}

void Release(std::vector<Value>& values) noexcept {
  // Leaves (the most common case) are freed the ordinary way.
  if (std::none_of(values.begin(), values.end(), HoldsNodeAlone)) return;
  // For a chain A, B, C that ends in plain leaves, A's destructor takes B into the list. B's turn
  // moves C to the list before B dies empty, and C, holding only leaves, is then freed directly.
  std::vector<Value> pending = std::move(values);
  try {
    while (!pending.empty()) {
      // Dies at the end of each turn. Its node's destructor calls Release again, which returns at
      // once because the children are gone or hold no node alone.
      Value value = std::move(pending.back());
      pending.pop_back();
      // Nodes are made mutable and shared as const; their last owner may empty them.
      std::vector<Value>* children = nullptr;
      if (const auto* object = value.Get<std::shared_ptr<const ClassValue>>();
          object && *object && object->use_count() == 1) {
        children = &const_cast<ClassValue&>(**object).values;
      } else if (const auto* array = value.Get<std::shared_ptr<const ArrayValue>>();
                 array && *array && array->use_count() == 1) {
        children = &const_cast<ArrayValue&>(**array).items;
      }
      // A node of leaves alone is freed the ordinary way, without a deeper recursion.
      if (!children || std::none_of(children->begin(), children->end(), HoldsNodeAlone)) continue;
      pending.insert(pending.end(), std::make_move_iterator(children->begin()),
                     std::make_move_iterator(children->end()));
      // The moved-from values are dropped so that the node's own destructor finds nothing left to
      // do.
      children->clear();
    }
  } catch (const std::bad_alloc&) {
    // Without memory for the list the rest is freed the ordinary way.
  }
}
}  // namespace

ClassValue::~ClassValue() {
  Release(values);
}

ArrayValue::~ArrayValue() {
  Release(items);
}

const Value* ClassValue::Find(std::string_view name) const {
  if (!layout) return nullptr;
  // Guards against an object whose values do not match its layout. The search then takes the first
  // member of that name; null means there is none.
  const std::size_t count = std::min(layout->members.size(), values.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (layout->members[i].name == name) return &values[i];
  }
  return nullptr;
}

EncodeResult Encode(const Value& root) {
  EncodeResult result;
  try {
    // Assigned only when the whole graph was written, so a failure leaves an error message and no
    // partial bytes.
    result.bytes = Encoder().Run(root);
  } catch (const Failure& failure) {
    result.error = failure.message;
  } catch (const std::bad_alloc&) {
    result.error = "out of memory while encoding";
  }
  return result;
}

DecodeResult Decode(std::span<const std::uint8_t> bytes) {
  DecodeResult result;
  try {
    // The root is set only if every record was read and resolved; otherwise the caller gets the
    // error text and an untouched root.
    result.root = Decoder(bytes).Run();
  } catch (const Failure& failure) {
    result.error = failure.message;
  } catch (const std::bad_alloc&) {
    result.error = "out of memory while decoding";
  }
  return result;
}

Value MakeList(const TypeInfo& element, std::vector<Value> items, ListCapacity capacity) {
  // Taken before the resize below, because _size must give the real items and not the padding.
  const std::size_t count = items.size();
  std::size_t length = count;
  if (capacity == ListCapacity::Doubling && count > 0) {
    // Doubles from 4 until the items fit: 4 items keep a length of 4, 5 get 8 and 9 get 16. An
    // empty list keeps an empty array.
    length = 4;
    while (length < count) length *= 2;
  }
  items.resize(length, Unused(element));
  auto array = std::make_shared<ArrayValue>();
  array->element = element;
  array->items = std::move(items);
  // Only an element of kind Class names a library of its own; the others are put down to the core
  // library.
  const std::string_view library = element.kind == BinaryType::Class ? element.library : kCoreLibrary;
  auto layout = std::make_shared<ClassLayout>();
  layout->name = Cat(kListPrefix, FullName(element), ", ", library, "]]");
  layout->members = {{"_items", ItemsType(element)},
                     {"_size", TypeInfo::Primitive(PrimitiveType::Int32)},
                     {"_version", TypeInfo::Primitive(PrimitiveType::Int32)}};
  auto list = std::make_shared<ClassValue>();
  list->layout = std::move(layout);
  const auto size = static_cast<std::int32_t>(count);
  // In the order of the members above, which is how values and names are matched. _version gets
  // the item count as well.
  list->values = {Value(std::move(array)), Value(size), Value(size)};
  return Value(std::move(list));
}

ListResult ReadList(const Value& root) {
  ListResult result;
  const ClassValue* list = root.AsClass();
  const std::string_view name = list && list->layout ? std::string_view(list->layout->name) : "";
  // Without a class or a layout the name is empty and fails the first test, so `list` is
  // dereferenced only when it is set. The list itself must have no library, as List`1 is a
  // core-library class.
  if (!name.starts_with(kListPrefix) || !name.ends_with("]]") || !list->layout->library.empty()) {
    result.error = "not a List`1";
    return result;
  }
  const Value* items = list->Find("_items");
  const Value* size = list->Find("_size");
  const ArrayValue* array = items ? items->AsArray() : nullptr;
  const std::int32_t* count = size ? size->Get<std::int32_t>() : nullptr;
  if (!array || !count) {
    result.error = "List`1 without an _items array and an Int32 _size";
    return result;
  }
  // Checked before the iterator arithmetic below, which would run past the array if _size were
  // larger than it.
  if (*count < 0 || static_cast<std::size_t>(*count) > array->items.size()) {
    result.error = Cat("List`1 _size ", *count, " is outside its array of ", array->items.size());
    return result;
  }
  result.element = array->element;
  try {
    // Takes the first _size items and drops the spare slots after them: an array of 8 with a _size
    // of 5 gives 5 items. Class and array items share their nodes with the list.
    result.items.assign(array->items.begin(), array->items.begin() + *count);
  } catch (const std::bad_alloc&) {
    result.items.clear();
    result.error = "out of memory while reading the list";
  }
  return result;
}

}  // namespace plk::nrbf
