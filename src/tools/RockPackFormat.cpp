/*
 * Converts between rock meshes and a byte stream of typed records linked by object ids. Reader
 * walks the records in one forward pass, filing lists, meshes and arrays in id tables, and links
 * them in resolve only at the end marker, because a record may refer to one that comes later.
 * Writer produces the same records: the list, its item array, the meshes, then their arrays. Both
 * use the same member tables, so a layout changed there changes for reading and writing alike.
 * Reader stops at its first error and fills the output only when the entire stream has been
 * accepted.
 */
#include "src/tools/RockPackFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <random>
#include <string_view>
#include <type_traits>

namespace game {

namespace {

// Record types of the format that a pack uses.
enum Record : std::uint8_t {
  // These values are the record bytes as they stand in the stream, so they must not be renumbered.
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryArray = 7,
  kMemberReference = 9,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNull = 10,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
};
// Member types (BinaryType) and primitive types used by a pack.
enum : std::uint8_t { kTypePrimitive = 0, kTypeClass = 4, kTypePrimitiveArray = 7 };
// A byte means different things by position: 11 ends the stream as a record type but marks a
// 32-bit float as a primitive type.
enum : std::uint8_t { kInt32 = 8, kSingle = 11 };

// Smallest encodings, used to bound what a declared count may reserve.
constexpr std::size_t kMinVectorRecord = 1 + 4 + 4 + 12;
// One kind byte, the element's own id, the metadata id and four floats: 1 + 4 + 4 + 16 = 25 bytes.
constexpr std::size_t kMinColorRecord = 1 + 4 + 4 + 16;
constexpr std::size_t kMinItem = 1;
// Shared references may repeat a mesh or an array; what they expand to is capped at this
// multiple of the input (plus a little), so a small file cannot ask for gigabytes.
constexpr std::size_t kExpansionFactor = 8;
// With both limits a 1,000-byte file may expand to 8,000 + 65,536 = 73,536 bytes.
constexpr std::size_t kExpansionSlack = 1 << 16;

// Ids are chosen by the file, so the table's hash is keyed per process: a file cannot line
// its ids up on one bucket.
struct KeyedIdHash {
  std::uint64_t key;
  std::size_t operator()(std::int32_t id) const {
    // The id goes through an unsigned 32-bit type first, so a negative id such as -1 fills only
    // the low half instead of extending its sign over the key's upper bits. The shifts and
    // multiplications then spread neighbouring ids over the table.
    std::uint64_t z = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) ^ key;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
  }
};

std::uint64_t processHashKey() {
  static const std::uint64_t key = [] {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  }();
  return key;
}

// Object id -> value, open addressing with the keyed hash; doubled when half full. A slot
// holds only the id and the value's place (values sit in insertion order beside it), so the
// probed table stays small enough for the cache.
template <class V>
class IdTable {
 public:
  // The slot count must stay a power of two, because mask() turns a hash into a slot with size -
  // 1; grow keeps this by doubling.
  IdTable() : slots_(64) {}
  /// Starts loading the slot an id probes first: an array's id is known long before the
  /// array, read, is entered, and by then the table has usually left the cache.
  void prefetch(std::int32_t id) const { __builtin_prefetch(&slots_[hash_(id) & mask()]); }
  const V* find(std::int32_t id) const {
    // The loop has no end test: the table is at most half full, so a probe meets a free slot. The
    // returned pointer goes into values_ and lasts only until the next insert.
    for (std::size_t i = hash_(id) & mask();; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.place == 0) return nullptr;
      if (s.id == id) return &values_[s.place - 1];
    }
  }
  /// False when the id is already there.
  bool insert(std::int32_t id, const V& value) {
    std::size_t i = hash_(id) & mask();
    for (; slots_[i].place; i = (i + 1) & mask())
      if (slots_[i].id == id) return false;
    values_.push_back(value);
    slots_[i] = {id, static_cast<std::uint32_t>(values_.size())};
    // With 64 slots the 33rd value triggers growth, as 66 is more than 64.
    if (values_.size() * 2 > slots_.size()) grow();
    // Writers number objects as they go, so the next id defined is most often this one's
    // successor.
    prefetch(id + 1);
    return true;
  }

 private:
  struct Slot {
    std::int32_t id = 0;
    std::uint32_t place = 0;  // 1 + the value's index; 0: free
  };
  std::size_t mask() const { return slots_.size() - 1; }
  void grow() {
    // Ids are already unique and values_ is left as it is, so slots are only placed again under
    // the new mask, with their places unchanged.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (!s.place) continue;
      std::size_t i = hash_(s.id) & mask();
      while (slots_[i].place) i = (i + 1) & mask();
      slots_[i] = s;
    }
  }
  KeyedIdHash hash_{processHashKey()};
  std::vector<Slot> slots_;
  std::vector<V> values_;
};

static_assert(sizeof(sVector3) == 12 && sizeof(sColor) == 16 && std::is_trivially_copyable_v<sVector3> &&
                  std::is_trivially_copyable_v<sColor>,
              "records are copied as packed floats");
// The format stores little-endian values; they are copied as they lie.
static_assert(std::endian::native == std::endian::little,
              "the pack reader and writer assume a little-endian host");

enum class Layout : std::uint8_t { List, Mesh, Vector3, Color };

const char* layoutName(Layout l) {
  switch (l) {
    case Layout::List:
      return "list";
    case Layout::Mesh:
      return "mesh";
    case Layout::Vector3:
      return "vector";
    case Layout::Color:
      return "colour";
  }
  return "?";
}

enum class ElementKind : std::uint8_t { None, References, Vectors, Colors, Ints };

// An item of a reference array: a referenced id, or a run of nulls.
struct Item {
  // Holds a reference only while nulls is 0; the reader refuses id 0 in a reference.
  std::int32_t id = 0;
  std::uint32_t nulls = 0;
};

struct ListObject {
  std::int32_t items = 0;  // 0: null
  std::int32_t size = 0;
};

struct MeshObject {
  std::int32_t members[4] = {0, 0, 0, 0};  // vertices, triangles, colors, normals; 0: null
};

struct ArrayObject {
  // Stays None for a class array of length 0, which resolve therefore accepts in any mesh member.
  ElementKind kind = ElementKind::None;
  // Counts elements, with a run of nulls counted in full: three references and a run of five nulls
  // give length 8 but four items.
  std::uint32_t length = 0;
  // The elements, in the form the meshes take them (moved out at an array's last use).
  std::vector<sVector3> vectors;
  std::vector<sColor> colors;
  std::vector<std::int32_t> ints;
  std::vector<Item> items;  // entries, not elements: a null run is one entry
  // How many mesh members still need this array; resolve counts it up while checking and down
  // while building.
  std::uint32_t uses = 0;
  // The largest triangle index as unsigned (a negative one counts as very large), taken while
  // the ints are still in the cache.
  std::uint32_t topIndex = 0;
  std::size_t elementBytes() const {
    return sizeof(sVector3) * vectors.size() + sizeof(sColor) * colors.size() + 4 * ints.size();
  }
};

// Table entry for one id. index is a position in lists_, meshes_ or arrays_, chosen by kind, and
// not an address, since those vectors move as they grow; a library has no data and uses 0. offset
// is where the enclosing record began, for error messages.
struct Object {
  enum class Kind : std::uint8_t { Library, List, Mesh, Array } kind;
  std::size_t index = 0;
  std::size_t offset = 0;
};

// A cursor over the input, used for one read. The parse methods return false once an error has
// been recorded, and callers pass that straight up.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes)
      : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  bool read(RockPackContents& out);
  const RockPackError& error() const { return error_; }

 private:
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  bool fail(std::string cause) { return fail(std::move(cause), record_); }
  bool fail(std::string cause, std::size_t at) {
    // The first cause is kept, because it is set where the bad bytes were met; later calls on the
    // way out cannot replace it.
    if (error_.cause.empty()) error_ = {std::move(cause), at};
    return false;
  }
  bool need(std::size_t n) { return left() >= n || endsEarly(n); }
  // Kept out of line so that the size check made before reads stays a single comparison and the
  // message is built only on failure.
  [[gnu::noinline]] bool endsEarly(std::size_t n) {
    return fail(
        "the data ends early (" + std::to_string(n) + " bytes needed, " + std::to_string(left()) + " left)",
        offset());
  }
  bool u8(std::uint8_t& v) {
    if (!need(1)) return false;
    v = *p_++;
    return true;
  }
  bool i32(std::int32_t& v) {
    if (!need(4)) return false;
    // The bytes are joined in little-endian order, then copied as bits, so the top bit becomes the
    // sign.
    std::uint32_t u = static_cast<std::uint32_t>(p_[0]) | static_cast<std::uint32_t>(p_[1]) << 8 |
                      static_cast<std::uint32_t>(p_[2]) << 16 | static_cast<std::uint32_t>(p_[3]) << 24;
    std::memcpy(&v, &u, 4);
    p_ += 4;
    return true;
  }
  bool string(std::string_view& s);
  bool skipString() {
    std::string_view s;
    return string(s);
  }
  bool defineObject(std::int32_t id, Object::Kind kind, std::size_t index);
  bool defineLayout(std::int32_t id, Layout layout);
  // Must be called straight after the id is read: offset() - 4 then names the position of the id
  // itself.
  bool libraryKnown(std::int32_t id) {
    const Object* o = objects_.find(id);
    if (!o || o->kind != Object::Kind::Library)
      return fail("library id " + std::to_string(id) + " names no library", offset() - 4);
    return true;
  }
  bool library();
  bool classWithMembers(bool hasLibrary, Layout& layout, std::int32_t& id);
  bool classWithId(Layout& layout, std::int32_t& id);
  bool values(Layout layout, std::int32_t id);
  bool reference(std::int32_t& id);
  bool binaryArray();
  bool primitiveArray();
  bool resolve(RockPackContents& out);
  ArrayObject* array(std::int32_t id, const char* role, std::size_t at);

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::size_t record_ = 0;
  RockPackError error_;
  IdTable<Object> objects_;
  IdTable<Layout> layouts_;
  // The last class layout used. Elements of one array tend to repeat the same metadata id, so this
  // saves a table lookup, and binaryArray compares whole runs against it.
  std::int32_t lastLayoutId_ = 0;
  Layout lastLayout_ = Layout::List;
  bool haveLastLayout_ = false;
  std::vector<ListObject> lists_;
  std::vector<MeshObject> meshes_;
  std::vector<ArrayObject> arrays_;
  std::int32_t rootId_ = 0;
};

bool Reader::string(std::string_view& s) {
  std::uint32_t length = 0;
  // The length comes in groups of seven bits, lowest first, and a set top bit means another byte
  // follows: bytes AC 02 give 44 + 2 * 128 = 300.
  for (int shift = 0;; shift += 7) {
    std::uint8_t b;
    if (!u8(b)) return false;
    // The fifth byte may add three bits at most; the mask also covers its top bit, so the loop
    // cannot reach a sixth.
    if (shift == 28 && (b & 0xf8)) return fail("a string length does not fit 31 bits", offset() - 1);
    length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) break;
  }
  if (!need(length)) return false;
  // A view into the input, not a copy, so it lasts only as long as the caller's bytes.
  s = std::string_view(reinterpret_cast<const char*>(p_), length);
  p_ += length;
  return true;
}

bool Reader::defineObject(std::int32_t id, Object::Kind kind, std::size_t index) {
  if (id == 0) return fail("object id 0");
  if (!objects_.insert(id, Object{kind, index, record_}))
    return fail("object id " + std::to_string(id) + " defined twice");
  return true;
}

bool Reader::defineLayout(std::int32_t id, Layout layout) {
  // A class's id doubles as the metadata id of its layout, and a list or mesh puts the same id in
  // objects_ too, so layouts need a table of their own.
  if (!layouts_.insert(id, layout)) return fail("object id " + std::to_string(id) + " defined twice");
  return true;
}

bool Reader::library() {
  std::int32_t id;
  if (!i32(id) || !skipString()) return false;
  return defineObject(id, Object::Kind::Library, 0);
}

// The members a layout must have, in order, with their member types.
struct MemberSpec {
  // Order counts, since names and types are compared by position and Writer emits them in this
  // order.
  const char* name;
  std::uint8_t type;
  std::uint8_t primitive;  // for Primitive and PrimitiveArray
};
constexpr MemberSpec kListMembers[] = {
    {"_items", kTypeClass, 0}, {"_size", kTypePrimitive, kInt32}, {"_version", kTypePrimitive, kInt32}};
constexpr MemberSpec kMeshMembers[] = {{"vertices", kTypeClass, 0},
                                       {"triangles", kTypePrimitiveArray, kInt32},
                                       {"colors", kTypeClass, 0},
                                       {"normals", kTypeClass, 0}};
constexpr MemberSpec kVectorMembers[] = {
    {"x", kTypePrimitive, kSingle}, {"y", kTypePrimitive, kSingle}, {"z", kTypePrimitive, kSingle}};
constexpr MemberSpec kColorMembers[] = {{"r", kTypePrimitive, kSingle},
                                        {"g", kTypePrimitive, kSingle},
                                        {"b", kTypePrimitive, kSingle},
                                        {"a", kTypePrimitive, kSingle}};

std::span<const MemberSpec> membersOf(Layout l) {
  switch (l) {
    case Layout::List:
      return kListMembers;
    case Layout::Mesh:
      return kMeshMembers;
    case Layout::Vector3:
      return kVectorMembers;
    case Layout::Color:
      return kColorMembers;
  }
  return {};
}

bool Reader::classWithMembers(bool hasLibrary, Layout& layout, std::int32_t& id) {
  std::int32_t count;
  // The class name is read past and not compared: the layout is settled by the member names.
  if (!i32(id) || !skipString() || !i32(count)) return false;
  // Checked before the names are read, as the arrays below have room for four.
  if (count < 3 || count > 4)
    return fail("a class with " + std::to_string(count) + " members (a pack's classes have 3 or 4)");
  std::string_view names[4];
  for (int i = 0; i < count; ++i)
    if (!string(names[i])) return false;
  bool found = false;
  for (Layout l : {Layout::List, Layout::Mesh, Layout::Vector3, Layout::Color}) {
    const auto spec = membersOf(l);
    if (spec.size() != static_cast<std::size_t>(count)) continue;
    bool same = true;
    for (std::size_t i = 0; i < spec.size(); ++i) same = same && names[i] == spec[i].name;
    if (same) {
      layout = l;
      found = true;
      break;
    }
  }
  if (!found) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
    return fail("a class with the members " + list + " (not a list, mesh, vector or colour)");
  }
  const auto spec = membersOf(layout);
  std::uint8_t types[4];
  for (int i = 0; i < count; ++i)
    if (!u8(types[i])) return false;
  for (int i = 0; i < count; ++i) {
    if (types[i] != spec[static_cast<std::size_t>(i)].type)
      return fail(std::string("member ") + spec[static_cast<std::size_t>(i)].name + " of the " +
                  layoutName(layout) + " has member type " + std::to_string(types[i]) + ", not " +
                  std::to_string(spec[static_cast<std::size_t>(i)].type));
  }
  for (int i = 0; i < count; ++i) {
    const MemberSpec& m = spec[static_cast<std::size_t>(i)];
    // A class member is followed by its class name and library id, a primitive or primitive array
    // by one type byte.
    if (m.type == kTypeClass) {
      std::int32_t lib;
      if (!skipString() || !i32(lib) || !libraryKnown(lib)) return false;
    } else {
      std::uint8_t prim;
      if (!u8(prim)) return false;
      if (prim != m.primitive)
        return fail(std::string("member ") + m.name + " of the " + layoutName(layout) +
                    " has primitive type " + std::to_string(prim) + ", not " + std::to_string(m.primitive));
    }
  }
  // System classes carry no library id; reading one for them would take four bytes of the member
  // values.
  if (hasLibrary) {
    std::int32_t lib;
    if (!i32(lib) || !libraryKnown(lib)) return false;
  }
  lastLayoutId_ = id;
  lastLayout_ = layout;
  haveLastLayout_ = true;
  return defineLayout(id, layout);
}

bool Reader::classWithId(Layout& layout, std::int32_t& id) {
  std::int32_t meta;
  if (!i32(id) || !i32(meta)) return false;
  if (haveLastLayout_ && meta == lastLayoutId_) {
    layout = lastLayout_;
    return true;
  }
  const Layout* found = layouts_.find(meta);
  if (!found) return fail("metadata id " + std::to_string(meta) + " names no earlier class");
  layout = *found;
  lastLayoutId_ = meta;
  lastLayout_ = layout;
  haveLastLayout_ = true;
  return true;
}

bool Reader::reference(std::int32_t& id) {
  std::uint8_t kind;
  if (!u8(kind)) return false;
  // Null is given back as id 0, which the check below keeps apart from real references.
  if (kind == kObjectNull) return id = 0, true;
  if (kind != kMemberReference)
    return fail("record type " + std::to_string(kind) + " where a reference or null belongs", offset() - 1);
  if (!i32(id)) return false;
  if (id == 0) return fail("a reference to id 0", offset() - 4);
  return true;
}

// The member values of a list or mesh at the top level.
bool Reader::values(Layout layout, std::int32_t id) {
  if (layout == Layout::List) {
    ListObject l;
    std::int32_t version;
    // The version is read only to move past it. The size is judged in resolve, when the item array
    // is known.
    if (!reference(l.items) || !i32(l.size) || !i32(version)) return false;
    lists_.push_back(l);
    return defineObject(id, Object::Kind::List, lists_.size() - 1);
  }
  if (layout == Layout::Mesh) {
    MeshObject m;
    for (std::int32_t& r : m.members)
      if (!reference(r)) return false;
    meshes_.push_back(m);
    return defineObject(id, Object::Kind::Mesh, meshes_.size() - 1);
  }
  return fail(std::string("a ") + layoutName(layout) + " record outside an array");
}

// Elements arrive one record at a time or in runs, and done counts elements, not records. The
// array gets its id only when it is complete.
bool Reader::binaryArray() {
  std::int32_t id, rank, length;
  std::uint8_t arrayType, elementType;
  if (!i32(id) || !u8(arrayType) || !i32(rank)) return false;
  objects_.prefetch(id);
  if (arrayType != 0 || rank != 1)
    return fail("an array of kind " + std::to_string(arrayType) + " and rank " + std::to_string(rank) +
                " (a pack's arrays are single-dimensional)");
  if (!i32(length)) return false;
  if (length < 0) return fail("an array of length " + std::to_string(length));
  if (!u8(elementType)) return false;
  if (elementType != kTypeClass)
    return fail("an array of element type " + std::to_string(elementType) + ", not class");
  std::int32_t lib;
  if (!skipString() || !i32(lib) || !libraryKnown(lib)) return false;

  // Built in place: nothing else adds arrays while it is read.
  ArrayObject& a = arrays_.emplace_back();
  a.length = static_cast<std::uint32_t>(length);
  std::uint32_t done = 0;
  while (done < a.length) {
    const std::size_t at = offset();
    std::uint8_t kind;
    if (!u8(kind)) return false;
    ElementKind elementKind;
    std::uint32_t elements = 1;
    if (kind == kClassWithId || kind == kClassWithMembersAndTypes) {
      Layout layout;
      std::int32_t elementId;
      if (kind == kClassWithId ? !classWithId(layout, elementId) : !classWithMembers(true, layout, elementId))
        return false;
      if (layout != Layout::Vector3 && layout != Layout::Color)
        return fail(std::string("a ") + layoutName(layout) +
                        " written inside an array (only vectors and colours are)",
                    at);
      const bool vector = layout == Layout::Vector3;
      elementKind = vector ? ElementKind::Vectors : ElementKind::Colors;
      const std::size_t n = vector ? 3 : 4;
      // Only the first element's floats are checked here; the run below bounds itself by the bytes
      // left.
      if (!need(4 * n)) return false;
      // Records copy as packed floats into the vectors the meshes take.
      auto resize = [&](std::size_t size) -> unsigned char* {
        if (vector) {
          a.vectors.resize(size);
          return reinterpret_cast<unsigned char*>(a.vectors.data());
        }
        a.colors.resize(size);
        return reinterpret_cast<unsigned char*>(a.colors.data());
      };
      std::size_t have = vector ? a.vectors.size() : a.colors.size();
      if (a.kind == ElementKind::None) {
        // A declared length alone cannot claim memory. With 2,100 bytes left, vectors reserve at
        // most 2,100 / 21 + 1 = 101 places; the 1 is for the element whose header has already been
        // read.
        const std::size_t fit = left() / (vector ? kMinVectorRecord : kMinColorRecord) + 1;
        if (vector)
          a.vectors.reserve(std::min<std::size_t>(a.length - done, fit));
        else
          a.colors.reserve(std::min<std::size_t>(a.length - done, fit));
      }
      // The elements after it are, as writers emit them, records of the same layout given by
      // metadata id: size the array once for as many as the array and the bytes left allow,
      // then check each record's kind byte and metadata id and copy its floats in one pass,
      // with one size check for the whole run, and trim the array where the run ends.
      const std::size_t bytes = 4 * n, record = 9 + bytes;
      // Leaves out the current element and counts only whole records: an array of 4 with 54 bytes
      // left has 42 after the first vector, so at most 2 of the 3 remaining are taken in the run.
      const std::size_t most = haveLastLayout_ && lastLayout_ == layout
                                   ? std::min<std::size_t>(a.length - done - 1, (left() - bytes) / record)
                                   : 0;
      // The pointer is taken after the resize, which may move the storage, and starts behind the
      // elements already present.
      unsigned char* to = resize(have + 1 + most) + bytes * have;
      std::memcpy(to, p_, bytes);
      to += bytes;
      std::uint32_t meta;
      std::memcpy(&meta, &lastLayoutId_, 4);
      const std::uint8_t* q = p_ + bytes;
      std::size_t run = 0;
      // The size arrives as a type, so each copy has a length fixed at compile time. In a record,
      // q[0] is the kind, q + 1 the element's own id, which is passed over, q + 5 the metadata id
      // and q + 9 the floats.
      auto copyRun = [&](auto size) {
        for (; run < most; ++run, q += 9 + size, to += size) {
          std::uint32_t m;
          std::memcpy(&m, q + 5, 4);
          if (q[0] != kClassWithId || m != meta) break;
          std::memcpy(to, q + 9, size);
        }
      };
      if (vector)
        copyRun(std::integral_constant<std::size_t, 12>{});
      else
        copyRun(std::integral_constant<std::size_t, 16>{});
      // Drops the places the run did not fill; otherwise elements that no record supplied would
      // stay in the array.
      if (run < most) resize(have + 1 + run);
      p_ = q;
      elements += static_cast<std::uint32_t>(run);
    } else if (kind == kMemberReference || kind == kObjectNull || kind == kObjectNullMultiple256 ||
               kind == kObjectNullMultiple) {
      elementKind = ElementKind::References;
      Item item;
      if (kind == kMemberReference) {
        if (!i32(item.id)) return false;
        if (item.id == 0) return fail("a reference to id 0", at);
      } else if (kind == kObjectNull) {
        item.nulls = 1;
      } else if (kind == kObjectNullMultiple256) {
        std::uint8_t n;
        if (!u8(n)) return false;
        item.nulls = n;
      } else {
        std::int32_t n;
        if (!i32(n)) return false;
        if (n < 0) return fail("a run of " + std::to_string(n) + " nulls", at);
        item.nulls = static_cast<std::uint32_t>(n);
      }
      // Compared with the room left rather than by adding to done, so a huge run cannot wrap
      // around.
      if (item.nulls > a.length - done)
        return fail("a run of " + std::to_string(item.nulls) + " nulls past the array's end", at);
      if (kind != kMemberReference) {
        // A run of 0 would be stored as an item with nulls 0, which reads as a reference.
        if (item.nulls == 0) return fail("a run of 0 nulls", at);
        elements = item.nulls;
      }
      if (a.kind == ElementKind::None)
        a.items.reserve(std::min<std::size_t>(a.length - done, left() / kMinItem + 1));
      a.items.push_back(item);
    } else if (kind == kBinaryLibrary) {
      // A library may be declared between elements. It is not an element itself, so done and the
      // kind check are skipped.
      if (!library()) return false;
      continue;
    } else {
      return fail("record type " + std::to_string(kind) + " inside an array", at);
    }
    // One kind for the array means its elements lie in one vector, in order; a mix would lose
    // their positions.
    if (a.kind != ElementKind::None && a.kind != elementKind)
      return fail("an array that mixes references and values", at);
    a.kind = elementKind;
    done += elements;
  }
  return defineObject(id, Object::Kind::Array, arrays_.size() - 1);
}

bool Reader::primitiveArray() {
  std::int32_t id, length;
  std::uint8_t type;
  if (!i32(id) || !i32(length) || !u8(type)) return false;
  objects_.prefetch(id);
  if (length < 0) return fail("an array of length " + std::to_string(length));
  if (type != kInt32) return fail("a primitive array of type " + std::to_string(type) + ", not Int32");
  const std::size_t bytes = 4 * static_cast<std::size_t>(length);
  if (!need(bytes)) return false;
  ArrayObject& a = arrays_.emplace_back();
  a.kind = ElementKind::Ints;
  a.length = static_cast<std::uint32_t>(length);
  a.ints.resize(a.length);
  // Skipped when empty, where data() may be null and memcpy does not accept that.
  if (a.length) std::memcpy(a.ints.data(), p_, bytes);
  for (const std::int32_t index : a.ints)
    a.topIndex = std::max(a.topIndex, static_cast<std::uint32_t>(index));
  p_ += bytes;
  return defineObject(id, Object::Kind::Array, arrays_.size() - 1);
}

ArrayObject* Reader::array(std::int32_t id, const char* role, std::size_t at) {
  const Object* it = objects_.find(id);
  if (!it) {
    fail(std::string(role) + " refers to id " + std::to_string(id) + ", which is never defined", at);
    return nullptr;
  }
  if (it->kind != Object::Kind::Array) {
    fail(std::string(role) + " refers to id " + std::to_string(id) + ", which is not an array", at);
    return nullptr;
  }
  return &arrays_[it->index];
}

bool Reader::resolve(RockPackContents& out) {
  const Object* root = objects_.find(rootId_);
  if (!root) return fail("the root id " + std::to_string(rootId_) + " is never defined", 0);
  if (root->kind != Object::Kind::List) return fail("the root is not a list of meshes", root->offset);
  const ListObject& list = lists_[root->index];
  const std::size_t listAt = root->offset;
  if (list.items == 0) return fail("the list's items are null", listAt);
  const ArrayObject* items = array(list.items, "the list's items", listAt);
  if (!items) return false;
  // None means a zero-length array; it passes here and ends at the size checks below.
  if (items->kind != ElementKind::References && items->kind != ElementKind::None)
    return fail("the list's items are not references", objects_.find(list.items)->offset);
  // The item array may be longer than the list: entries from size onwards are spare room and are
  // not looked at.
  if (list.size < 0 || static_cast<std::uint32_t>(list.size) > items->length)
    return fail("the list's size " + std::to_string(list.size) + " is outside its capacity " +
                    std::to_string(items->length),
                listAt);
  if (list.size == 0) return fail("the pack holds no meshes", listAt);

  // First every listed mesh is checked and its arrays counted, then the meshes are built,
  // each array moved into its last user and copied into the others.
  const std::size_t budget = kExpansionFactor * static_cast<std::size_t>(end_ - begin_) + kExpansionSlack;
  std::size_t expanded = 0;
  static const char* const kRoles[4] = {"vertices", "triangles", "colors", "normals"};
  static const ElementKind kKinds[4] = {ElementKind::Vectors, ElementKind::Ints, ElementKind::Colors,
                                        ElementKind::Vectors};
  std::vector<std::array<ArrayObject*, 4>> listed;
  // Not the declared size: a long null run lets it dwarf the bytes; every listed mesh needs an
  // item entry of its own.
  listed.reserve(std::min(static_cast<std::size_t>(list.size), items->items.size()));
  // k needs no bound of its own: size is at most length, each reference stands for one element,
  // and a null run returns as soon as it is met.
  for (std::size_t k = 0; listed.size() < static_cast<std::size_t>(list.size); ++k) {
    const std::size_t element = listed.size();
    const Item& item = items->items[k];
    if (item.nulls) return fail("list entry " + std::to_string(element) + " is null", listAt);
    const Object* it = objects_.find(item.id);
    if (!it)
      return fail("list entry " + std::to_string(element) + " refers to id " + std::to_string(item.id) +
                      ", which is never defined",
                  listAt);
    if (it->kind != Object::Kind::Mesh)
      return fail("list entry " + std::to_string(element) + " is not a mesh", it->offset);
    const MeshObject& m = meshes_[it->index];
    const std::size_t at = it->offset;
    std::array<ArrayObject*, 4> parts = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; ++i) {
      if (m.members[i] == 0) {
        // Vertices and triangles are required; colors and normals may be null and then stay empty
        // in the mesh.
        if (i < 2) return fail(std::string("a mesh's ") + kRoles[i] + " are null", at);
        continue;
      }
      parts[i] = array(m.members[i], kRoles[i], at);
      if (!parts[i]) return false;
      if (parts[i]->kind != kKinds[i] && !(parts[i]->kind == ElementKind::None && parts[i]->length == 0))
        return fail(std::string("a mesh's ") + kRoles[i] + " array holds the wrong kind of element", at);
    }
    const std::uint32_t nv = parts[0]->length;
    // Colors and normals belong to vertices by position, so a non-empty list needs exactly one
    // entry for each vertex.
    for (int i : {2, 3})
      if (parts[i] && parts[i]->length != 0 && parts[i]->length != nv)
        return fail(std::string("a mesh has ") + std::to_string(parts[i]->length) + " " + kRoles[i] +
                        " for " + std::to_string(nv) + " vertices",
                    at);
    if (parts[1]->length % 3 != 0)
      return fail(
          "a mesh's triangle list has " + std::to_string(parts[1]->length) + " entries, not a multiple of 3",
          at);
    // One comparison settles the usual case, and the scan runs to find the index to report. A mesh
    // with no vertices and no triangles also gets here, as 0 >= 0, and passes because there is
    // nothing to scan.
    if (parts[1]->topIndex >= nv)
      for (const std::int32_t index : parts[1]->ints)
        if (index < 0 || static_cast<std::uint32_t>(index) >= nv)
          return fail("a mesh's triangle index " + std::to_string(index) + " is outside its " +
                          std::to_string(nv) + " vertices",
                      at);
    for (ArrayObject* a : parts)
      if (a) {
        // Counted at each use, not once per array: a 1,200-byte array shared by three meshes adds
        // 3,600 bytes.
        expanded += a->elementBytes();
        ++a->uses;
      }
    if (expanded > budget) return fail("shared references expand the pack beyond a sane size", at);
    listed.push_back(parts);
  }
  // uses must hold the full count before the first call. With three users the array is copied
  // twice and moved the third time; moving earlier would leave the later ones empty.
  auto take = [](ArrayObject* a, auto member, auto& dst) {
    if (!a) return;
    if (--a->uses == 0)
      dst = std::move(a->*member);
    else
      dst = a->*member;
  };
  std::vector<sMesh> meshes(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& parts = listed[i];
    take(parts[0], &ArrayObject::vectors, meshes[i].vertices);
    take(parts[1], &ArrayObject::ints, meshes[i].triangles);
    take(parts[2], &ArrayObject::colors, meshes[i].colors);
    take(parts[3], &ArrayObject::vectors, meshes[i].normals);
  }
  out.meshes = std::move(meshes);
  out.listCapacity = static_cast<std::int32_t>(items->length);
  return true;
}

bool Reader::read(RockPackContents& out) {
  record_ = 0;
  std::uint8_t kind;
  if (p_ == end_) return fail("the data is empty", 0);
  if (!u8(kind)) return false;
  if (kind != kHeader)
    return fail("the data does not start with a stream header (first byte " + std::to_string(kind) + ")", 0);
  std::int32_t headerId, major, minor;
  if (!i32(rootId_) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
  // Position 9 is where the major version starts, after the kind byte and two 4-byte ids.
  if (major != 1 || minor != 0)
    return fail("format version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0", 9);
  for (;;) {
    record_ = offset();
    if (p_ == end_) return fail("the data ends before the end marker", record_);
    kind = *p_++;
    Layout layout;
    std::int32_t id;
    switch (kind) {
      case kMessageEnd:
        // The end marker must be the last byte; only then can references be looked up, as no more
        // records can follow.
        if (p_ != end_) return fail(std::to_string(left()) + " bytes after the end marker", offset());
        return resolve(out);
      case kBinaryLibrary:
        if (!library()) return false;
        break;
      case kSystemClassWithMembersAndTypes:
        if (!classWithMembers(false, layout, id) || !values(layout, id)) return false;
        break;
      case kClassWithMembersAndTypes:
        if (!classWithMembers(true, layout, id) || !values(layout, id)) return false;
        break;
      case kClassWithId:
        if (!classWithId(layout, id) || !values(layout, id)) return false;
        break;
      case kBinaryArray:
        if (!binaryArray()) return false;
        break;
      case kArraySinglePrimitive:
        if (!primitiveArray()) return false;
        break;
      default:
        return fail("record type " + std::to_string(kind) + " is not part of a rock pack");
    }
  }
}

// ---- Writer ----------------------------------------------------------------------------

class Writer {
 public:
  // Keeps a reference to the options, which must outlive the Writer. The output buffer is moved
  // out by write, so one Writer serves one pack.
  explicit Writer(const RockPackWriteOptions& o) : options_(o) {}
  std::vector<std::uint8_t> write(std::span<const sMesh* const> meshes);

 private:
  void u8(std::uint8_t v) { out_.push_back(v); }
  void i32(std::int32_t v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void f32(float f) {
    std::int32_t v;
    std::memcpy(&v, &f, 4);
    i32(v);
  }
  void string(std::string_view s) {
    std::size_t n = s.size();
    // Runs at least once, so an empty string still gets its one length byte.
    do {
      std::uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      u8(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // Takes the shortest form: 1 null needs one byte, 255 need two, 256 need five. n must not be 0,
  // which Reader refuses as a run.
  void nulls(std::uint32_t n) {
    if (n == 1) {
      u8(kObjectNull);
    } else if (n < 256) {
      u8(kObjectNullMultiple256);
      u8(static_cast<std::uint8_t>(n));
    } else {
      u8(kObjectNullMultiple);
      i32(static_cast<std::int32_t>(n));
    }
  }
  void classHeader(std::uint8_t record, std::int32_t id, std::string_view name,
                   std::span<const MemberSpec> members, std::span<const std::string> classNames) {
    u8(record);
    i32(id);
    string(name);
    i32(static_cast<std::int32_t>(members.size()));
    for (const MemberSpec& m : members) string(m.name);
    for (const MemberSpec& m : members) u8(m.type);
    // Moves on only at class-typed members, so classNames must list one name for each of them, in
    // member order.
    std::size_t c = 0;
    for (const MemberSpec& m : members) {
      if (m.type == kTypeClass) {
        string(classNames[c++]);
        i32(kLibrary);
      } else {
        u8(m.primitive);
      }
    }
    if (record == kClassWithMembersAndTypes) i32(kLibrary);
  }
  template <class T>
  void structArray(std::int32_t id, const std::vector<T>& values);
  void intArray(std::int32_t id, const std::vector<std::int32_t>& values);

  // Must match the library's place in the numbering: the list takes id 1, the library 2 and the
  // item array 3.
  static constexpr std::int32_t kLibrary = 2;
  const RockPackWriteOptions& options_;
  std::vector<std::uint8_t> out_;
  std::int32_t next_ = 1;
  // 0 means no element of that type has been written yet. Both last for the entire pack, so the
  // member list of each type is written once.
  std::int32_t vectorLayout_ = 0, colorLayout_ = 0;
};

template <class T>
void Writer::structArray(std::int32_t id, const std::vector<T>& values) {
  constexpr bool vector = std::is_same_v<T, sVector3>;
  const char* name = vector ? "sVector3" : "sColor";
  u8(kBinaryArray);
  i32(id);
  u8(0);
  i32(1);
  i32(static_cast<std::int32_t>(values.size()));
  u8(kTypeClass);
  string(name);
  i32(kLibrary);
  std::int32_t& layout = vector ? vectorLayout_ : colorLayout_;
  for (const T& v : values) {
    // Elements take negative ids from the same counter. In a pack of one mesh the list, library,
    // items and mesh use 1 to 4 and its arrays 5 to 8, so the first vertex is -9.
    const std::int32_t own = -(next_++);
    if (layout == 0) {
      if constexpr (vector)
        classHeader(kClassWithMembersAndTypes, own, name, kVectorMembers, {});
      else
        classHeader(kClassWithMembersAndTypes, own, name, kColorMembers, {});
      layout = own;
    } else {
      u8(kClassWithId);
      i32(own);
      i32(layout);
    }
    if constexpr (vector) {
      f32(v.x), f32(v.y), f32(v.z);
    } else {
      f32(v.r), f32(v.g), f32(v.b), f32(v.a);
    }
  }
}

void Writer::intArray(std::int32_t id, const std::vector<std::int32_t>& values) {
  u8(kArraySinglePrimitive);
  i32(id);
  i32(static_cast<std::int32_t>(values.size()));
  u8(kInt32);
  for (std::int32_t v : values) i32(v);
}

std::vector<std::uint8_t> Writer::write(std::span<const sMesh* const> meshes) {
  const auto count = static_cast<std::int32_t>(meshes.size());
  std::int32_t capacity = options_.capacity;
  if (capacity < count) {
    // Grows like a doubling list: 5 meshes start at 4 and end at 8. Doubling from 0 would never
    // reach a positive count, hence the 4.
    capacity = count == 0 ? 0 : 4;
    while (capacity < count) capacity *= 2;
  }
  const std::string libraryName = options_.libraryName;
  const std::string listName = "System.Collections.Generic.List`1[[sMesh, " + libraryName + "]]";

  u8(kHeader);
  // The root id, which must equal listId below; both are 1 because next_ starts there.
  i32(1);
  i32(-1);
  i32(1);
  i32(0);
  const std::int32_t listId = next_++;
  u8(kBinaryLibrary);
  i32(kLibrary);
  next_++;
  string(libraryName);

  // Reserved now because the list record refers to the item array before it is written.
  const std::int32_t itemsId = next_++;
  const std::string listClasses[] = {"sMesh[]"};
  classHeader(kSystemClassWithMembersAndTypes, listId, listName, kListMembers, listClasses);
  u8(kMemberReference);
  i32(itemsId);
  i32(count);
  i32(options_.version);

  // Ids go to objects in the order they are met, a repeat reusing the first one's id.
  std::map<const sMesh*, std::int32_t> meshIds;
  // The map sorts by address, so first-seen order is kept here; it fixes the order of the mesh
  // records and so of their array ids.
  std::vector<const sMesh*> order;
  u8(kBinaryArray);
  i32(itemsId);
  u8(0);
  i32(1);
  i32(capacity);
  u8(kTypeClass);
  string("sMesh");
  i32(kLibrary);
  for (const sMesh* m : meshes) {
    auto [it, added] = meshIds.emplace(m, 0);
    if (added) {
      it->second = next_++;
      order.push_back(m);
    } else {
      next_++;  // a repeat still uses up one id, as the format's writers do
    }
    u8(kMemberReference);
    i32(it->second);
  }
  if (capacity > count) nulls(static_cast<std::uint32_t>(capacity - count));

  // Each mesh's array ids are handed out while its record is written; equal arrays may be
  // shared when asked.
  struct ArrayRef {
    int member;
    const sMesh* mesh;
    std::int32_t id;
    // True for the reference that introduces the array; only these are written out at the end.
    bool first;
  };
  std::vector<ArrayRef> arrays;
  auto findEqual = [&](int member, const sMesh& m) -> std::int32_t {
    if (!options_.shareEqualArrays) return 0;
    for (const ArrayRef& a : arrays) {
      if (!a.first) continue;
      // Vertices and normals are both vectors and may share one array; triangles and colors match
      // only their own kind.
      const bool same = (member == 1) == (a.member == 1) && (member == 2) == (a.member == 2) && [&] {
        auto bytesOf = [](int mem, const sMesh& s) -> std::pair<const void*, std::size_t> {
          switch (mem) {
            case 0:
              return {s.vertices.data(), s.vertices.size() * sizeof(sVector3)};
            case 1:
              return {s.triangles.data(), s.triangles.size() * 4};
            case 2:
              return {s.colors.data(), s.colors.size() * sizeof(sColor)};
            default:
              return {s.normals.data(), s.normals.size() * sizeof(sVector3)};
          }
        };
        const auto x = bytesOf(member, m), y = bytesOf(a.member, *a.mesh);
        // Compared as raw bytes, so 0.0 and -0.0 count as different. The size test keeps memcmp
        // off the null pointers empty arrays may have.
        return x.second == y.second && (x.second == 0 || std::memcmp(x.first, y.first, x.second) == 0);
      }();
      if (same) return a.id;
    }
    return 0;
  };
  bool meshLayoutWritten = false;
  std::int32_t meshLayout = 0;
  for (const sMesh* m : order) {
    const std::int32_t id = meshIds[m];
    if (!meshLayoutWritten) {
      const std::string meshClasses[] = {"sVector3[]", "sColor[]", "sVector3[]"};
      classHeader(kClassWithMembersAndTypes, id, "sMesh", kMeshMembers, meshClasses);
      meshLayout = id;
      meshLayoutWritten = true;
    } else {
      u8(kClassWithId);
      i32(id);
      i32(meshLayout);
    }
    for (int member = 0; member < 4; ++member) {
      std::int32_t shared = findEqual(member, *m);
      u8(kMemberReference);
      if (shared) {
        // A shared reference uses up an id as well, so the array ids that follow are the same with
        // and without sharing.
        next_++;
        i32(shared);
        arrays.push_back({member, m, shared, false});
      } else {
        const std::int32_t arrayId = next_++;
        i32(arrayId);
        arrays.push_back({member, m, arrayId, true});
      }
    }
  }
  // Written after the mesh records that refer to them, in the order their ids were given.
  for (const ArrayRef& a : arrays) {
    if (!a.first) continue;
    switch (a.member) {
      case 0:
        structArray(a.id, a.mesh->vertices);
        break;
      case 1:
        intArray(a.id, a.mesh->triangles);
        break;
      case 2:
        structArray(a.id, a.mesh->colors);
        break;
      default:
        structArray(a.id, a.mesh->normals);
        break;
    }
  }
  u8(kMessageEnd);
  // out_ is a member, so without the move the return would copy the buffer.
  return std::move(out_);
}

}  // namespace

RockMeshSummary Summarize(const sMesh& mesh) {
  RockMeshSummary s;
  s.vertexCount = mesh.vertices.size();
  s.triangleIndexCount = mesh.triangles.size();
  s.colorCount = mesh.colors.size();
  s.normalCount = mesh.normals.size();
  if (!mesh.vertices.empty()) {
    s.firstVertex = mesh.vertices.front();
    s.lastVertex = mesh.vertices.back();
  }
  // Adds one component at a time from left to right; grouping x + y + z first could round
  // differently and change the sum.
  for (const sVector3& v : mesh.vertices) s.vertexSum = s.vertexSum + v.x + v.y + v.z;
  for (const sColor& c : mesh.colors) s.colorSum = s.colorSum + c.r + c.g + c.b + c.a;
  for (const sVector3& n : mesh.normals) s.normalSum = s.normalSum + n.x + n.y + n.z;
  for (std::int32_t i : mesh.triangles) s.triangleIndexSum += i;
  return s;
}

bool ReadRockPack(std::span<const std::uint8_t> bytes, RockPackContents& out, RockPackError& error) {
  Reader reader(bytes);
  if (reader.read(out)) return true;
  error = reader.error();
  return false;
}

std::vector<std::uint8_t> WriteRockPack(std::span<const sMesh* const> meshes,
                                        const RockPackWriteOptions& options) {
  Writer writer(options);
  return writer.write(meshes);
}

std::vector<std::uint8_t> WriteRockPack(const std::vector<sMesh>& meshes,
                                        const RockPackWriteOptions& options) {
  // Entries have separate addresses, so equal meshes in the vector are still written as separate
  // records; passing the same pointer twice to the other overload writes one record with two
  // references.
  std::vector<const sMesh*> pointers;
  pointers.reserve(meshes.size());
  for (const sMesh& m : meshes) pointers.push_back(&m);
  return WriteRockPack(std::span<const sMesh* const>(pointers), options);
}

}  // namespace game
