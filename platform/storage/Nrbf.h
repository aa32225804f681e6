#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace plk::nrbf {

// Reads and writes the .NET remoting binary record stream: the object graphs a .NET BinaryFormatter writes
// and reads. The decoder never looks types up; it turns records into plain values and rejects whatever it
// does not understand with one message.

// The assembly .NET names its core types after (System.String, List`1, ...).
inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Primitive types the stream can carry (Decimal, TimeSpan and DateTime are rejected).
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// How a member or array element is declared, which decides how its value is written.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// Declared type of a member or of an array's elements.
struct TypeInfo {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
  std::string className;                           // SystemClass and Class only (may end in "[]")
  std::string library;                             // Class only: the assembly's full name

  static TypeInfo Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
  static TypeInfo String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo Object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }
  static TypeInfo StringArray() { return {BinaryType::StringArray, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}}; }
  // A class of `library`; an empty library means a core-library class.
  static TypeInfo Class(std::string name, std::string library) {
    const BinaryType kind = library.empty() ? BinaryType::SystemClass : BinaryType::Class;
    return {kind, PrimitiveType::Int32, std::move(name), std::move(library)};
  }

  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

// One named member of a class, in the order the class declares it.
struct MemberInfo {
  std::string name;
  TypeInfo type;

  friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

// A class's full name, its assembly (empty: the core library) and its members; shared by all instances.
struct ClassLayout {
  std::string name;
  std::string library;
  std::vector<MemberInfo> members;

  friend bool operator==(const ClassLayout&, const ClassLayout&) = default;
};

struct ClassValue;
struct ArrayValue;

// One value of the graph. Integers narrower than 32 bits and UInt32/UInt64 widen to int32/int64 (the
// declared TypeInfo keeps the exact type), a Char is a one-character UTF-8 string, text is UTF-8.
struct Value {
  using Data = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                            std::shared_ptr<const ClassValue>, std::shared_ptr<const ArrayValue>>;
  Data data;

  Value() = default;
  // A copy that runs out of memory leaves nothing behind: libstdc++'s own variant copy would destroy an
  // alternative it never built when the string's copy throws.
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&&) noexcept = default;
  Value& operator=(Value&&) noexcept = default;
  Value(bool v) : data(v) {}
  Value(std::int32_t v) : data(v) {}
  Value(std::int64_t v) : data(v) {}
  Value(float v) : data(v) {}
  Value(double v) : data(v) {}
  Value(const char* v) : data(std::string(v)) {}
  Value(std::string v) : data(std::move(v)) {}
  Value(std::shared_ptr<const ClassValue> v);
  Value(std::shared_ptr<ClassValue> v) : Value(std::shared_ptr<const ClassValue>(std::move(v))) {}
  Value(std::shared_ptr<const ArrayValue> v);
  Value(std::shared_ptr<ArrayValue> v) : Value(std::shared_ptr<const ArrayValue>(std::move(v))) {}

  template <typename T>
  const T* Get() const {
    return std::get_if<T>(&data);
  }
  bool IsNull() const;
  const ClassValue* AsClass() const;
  const ArrayValue* AsArray() const;

  // Deep comparison; floating-point values compare bit for bit. Iterative, and a pair of shared nodes is
  // compared once, so neither long chains nor diamonds of references make it deep or slow.
  friend bool operator==(const Value& a, const Value& b);
};

// An instance of a class: one value per layout member, in layout order.
struct ClassValue {
  std::shared_ptr<const ClassLayout> layout;
  std::vector<Value> values;

  // Frees what only this node holds in a loop, so a chain of any length cannot overflow the stack.
  ~ClassValue();

  // The value of the member called `name`, or nullptr.
  const Value* Find(std::string_view name) const;
};

// A single-dimensional, zero-based array.
struct ArrayValue {
  TypeInfo element;
  std::vector<Value> items;

  ~ArrayValue();  // as ~ClassValue
};

// What Decode found: the root value, or why the stream was rejected.
struct DecodeResult {
  Value root;
  std::string error;  // empty on success

  bool Ok() const { return error.empty(); }
};

// What Encode wrote, or why the value cannot be written.
struct EncodeResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success

  bool Ok() const { return error.empty(); }
};

// The contents of a decoded List`1, or why the value is not one.
struct ListResult {
  TypeInfo element;
  std::vector<Value> items;  // the first _size entries of the list's array
  std::string error;         // empty on success

  bool Ok() const { return error.empty(); }
};

// Array length of a List`1 holding n items: exactly n, or what .NET reaches adding them one at a time
// (0, then 4, doubling).
enum class ListCapacity { Exact, Doubling };

// Writes `root` (a class, array or string) the way BinaryFormatter does: classes and arrays are numbered
// in the order first met and written one after another, a class's metadata is written once and reused,
// every string is a new object. The same ClassValue or ArrayValue met twice is written once.
EncodeResult Encode(const Value& root);

// Reads a whole stream, from the header to MessageEnd. No object may sit on a reference cycle, records
// written inside others may nest at most 64 deep (references may chain to any length), the values may take
// at most 128 bytes of memory per input byte plus 16 MiB and never more than 256 MiB, and strings met
// again through references may add at most 16 MiB plus the input's size. Running out of memory is a
// refusal like any other.
DecodeResult Decode(std::span<const std::uint8_t> bytes);

// A System.Collections.Generic.List`1 of `element` holding `items` (padded with nulls, or zeros for
// primitives, up to the capacity); _version counts one change per item.
Value MakeList(const TypeInfo& element, std::vector<Value> items,
               ListCapacity capacity = ListCapacity::Doubling);

// The items of a decoded List`1, checking _size against its array (out of memory is an error too).
ListResult ReadList(const Value& root);

}  // namespace plk::nrbf
