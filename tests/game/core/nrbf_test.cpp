// The stream reader and writer, base64, and the reader's behaviour on hostile input.

#include "game/core/nrbf/nrbf.h"

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "game/core/nrbf/base64.h"
#include "game/core/nrbf/dotnet.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"
#include "game/record_fixture.h"

namespace nrbf = game::nrbf;

namespace {

// The last pair covers bytes a text would not hold: ff fe 00 splits into the six-bit values 63,
// 63, 56 and 0, hence "//4A". Its length of 3 is passed explicitly because the literal would
// otherwise end at the zero byte.
TEST(Base64Test, EncodesPaddedSkipsWhiteSpaceAndRejectsAnythingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(nrbf::Base64Encode(bytes), text);
    // Decoding returns an optional, so the empty text must give a present, empty string and not
    // the missing value that marks a refusal.
    EXPECT_EQ(nrbf::Base64Decode(text), bytes) << text;
  }
  // What `base64` writes (76 columns, a final line break), and spaces around or inside.
  const std::string wrapped = nrbf::Base64Encode(std::string(100, 'x'));
  // 100 bytes make 34 groups of four, 136 characters, so the cut at 76 leaves a second line of 60.
  const std::string lines = wrapped.substr(0, 76) + "\n" + wrapped.substr(76) + "\n";
  for (const std::string& text : {lines, " \t" + wrapped + "\r\n", std::string("Zm 9v\nYg==")})
    EXPECT_EQ(nrbf::Base64Decode(text), text == "Zm 9v\nYg==" ? "foob" : std::string(100, 'x'))
        << text;
  // White space is dropped before the groups are counted, so "Zm 9" is a group of three and
  // "Zm9v\n=" a full group with a stray '='. The others have padding that is short, too long,
  // leading or followed by more data, or a '-', which belongs to the URL alphabet only.
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n=", "Zm 9", "Zm9-", "=Zm9", "Zg==Zg=="})
    EXPECT_FALSE(nrbf::Base64Decode(bad)) << bad;
}

// The SSSE3 paths against the scalar ones: every length around their 12- and 16-byte blocks,
// and every byte value at every place of a block (only the 64 of the alphabet decode).
TEST(Base64Test, VectorPathsAgreeWithTheScalarOnes) {
  std::mt19937 rng(5);
  // Starting at 0 takes in inputs shorter than one block, and the run of consecutive lengths gives
  // each block count every possible tail, with and without padding.
  for (std::size_t length = 0; length < 120; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    SCOPED_TRACE(testing::Message() << "length " << length);
    const std::string text = nrbf::Base64Encode(bytes);
    ASSERT_EQ(text, nrbf::detail::Base64EncodeScalar(bytes));
    ASSERT_EQ(nrbf::Base64Decode(text), bytes);
    ASSERT_EQ(nrbf::detail::Base64DecodeScalar(text), bytes);
  }
  // 45 is a multiple of 3, so the 60 characters carry no padding and each position tried below
  // starts out as a plain alphabet character.
  const std::string good = nrbf::Base64Encode(std::string(45, 'q'));  // 60 characters
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 15 and 16 lie on either side of the first 16-byte boundary, 31 ends the second block, and 59
  // is the last character, the only place where a single '=' is valid.
  for (std::size_t at : {0u, 5u, 15u, 16u, 31u, 40u, 59u}) {
    for (int b = 0; b < 256; ++b) {
      std::string text = good;
      text[at] = static_cast<char>(b);
      const auto fast = nrbf::Base64Decode(text);
      SCOPED_TRACE(testing::Message() << "byte " << b << " at " << at);
      ASSERT_EQ(fast, nrbf::detail::Base64DecodeScalar(text));
      // The search is by character over the string's 64 characters, so byte 0 is not found; strchr
      // would match the terminator and count it as part of the alphabet.
      const bool inAlphabet = alphabet.find(static_cast<char>(b)) != std::string::npos;
      // A space leaves 59 characters; '=' last is padding.
      ASSERT_EQ(fast.has_value(), inAlphabet || (b == '=' && at == 59)) << text;
    }
  }
}

// A graph with one of everything the generic layer knows, written and read back.
TEST(NrbfTest, GenericGraphRoundTrip) {
  nrbf::GraphBuilder b;
  const std::int32_t lib = b.Library("Lib, Version=1.0.0.0");
  auto shape = std::make_shared<nrbf::ClassShape>();
  shape->name = "Thing";
  using BT = nrbf::BinaryType;
  using PT = nrbf::PrimitiveType;
  shape->members = {{"flag", {BT::kPrimitive, PT::kBoolean, {}, 0}},
                    {"ch", {BT::kPrimitive, PT::kChar, {}, 0}},
                    {"small", {BT::kPrimitive, PT::kInt16, {}, 0}},
                    {"name", {BT::kString, PT::kNull, {}, 0}},
                    {"alias", {BT::kString, PT::kNull, {}, 0}},
                    {"any", {BT::kObject, PT::kNull, {}, 0}},
                    {"self", {BT::kClass, PT::kNull, "Thing", lib}},
                    {"objects", {BT::kObjectArray, PT::kNull, {}, 0}}};
  // The class is added without values because they refer to the string and the array, which have
  // no ids yet. They are filled in through Peek() once both exist, in the order of the shape's
  // eight members.
  nrbf::Object& root = b.AddClass(shape, lib, {});
  const nrbf::ObjectId rootId = root.id;
  nrbf::Object str;
  str.kind = nrbf::Object::Kind::kString;
  str.text = "切水果";
  const nrbf::ObjectId strId = b.Add(str).id;
  nrbf::Object arr;
  arr.kind = nrbf::Object::Kind::kArray;
  arr.element = {BT::kObject, PT::kNull, {}, 0};
  // Only the first and last of the 300 elements are set, which leaves 298 nulls in a row. That is
  // more than the single count byte of a 0x0d null run can hold, so the longer form is needed too.
  arr.lengths = {300};
  arr.values.resize(300);
  arr.values[0] = nrbf::Value::Ref(rootId);  // a cycle back to the root
  arr.values[299] = nrbf::Value::Int32(-9);
  const nrbf::ObjectId arrId = b.Add(arr).id;
  // The object is looked up again by its saved id. "name" and "alias" get the same string id so
  // that sharing can be checked after reading, and "self" points back at the object that holds it.
  b.Peek().objects.at(rootId).values = {
      nrbf::Value::Bool(true),
      nrbf::Value::Prim(PT::kChar, 0x6c34),
      nrbf::Value::Prim(PT::kInt16, static_cast<std::uint64_t>(-2)),
      nrbf::Value::Ref(strId),
      nrbf::Value::Ref(strId),
      nrbf::Value::Double(2.5),
      nrbf::Value::Ref(rootId),
      nrbf::Value::Ref(arrId)};
  const nrbf::Graph g = b.Take();
  const std::string bytes = nrbf::Write(g);
  const nrbf::Graph r = nrbf::Read(bytes);
  // Equal bytes show that nothing the writer emits was lost in reading. The checks after it look
  // at the values themselves, since a mistake made alike by reader and writer would still give
  // equal bytes.
  EXPECT_EQ(nrbf::Write(r), bytes);
  const nrbf::Object& o = r.Get(r.root);
  EXPECT_EQ(r.LibraryOf(o), "Lib, Version=1.0.0.0");
  EXPECT_EQ(o.values[1].bits, 0x6c34u);
  EXPECT_EQ(o.values[3].ref, o.values[4].ref);  // one string object, shared
  EXPECT_EQ(r.Get(o.values[3].ref).text, "切水果");
  EXPECT_EQ(o.values[6].ref, r.root);
  const nrbf::Object& a = r.Get(o.values[7].ref);
  ASSERT_EQ(a.values.size(), 300u);
  EXPECT_EQ(a.values[0].ref, r.root);
  EXPECT_TRUE(a.values[150].IsNull());
  EXPECT_EQ(a.values[299].AsInt32(), -9);
}

// A full table grows to the first prime in .NET's list that is at least twice its size: 3 doubles
// to 6 and gives 7, 7 to 14 gives 17, 17 to 34 gives 37. So 8 entries end at 17, although the list
// also has 11.
TEST(NrbfTest, DictionaryHashSizeFollowsGrowth) {
  EXPECT_EQ(nrbf::DictionaryHashSize(0), 0);
  EXPECT_EQ(nrbf::DictionaryHashSize(1), 3);
  EXPECT_EQ(nrbf::DictionaryHashSize(3), 3);
  EXPECT_EQ(nrbf::DictionaryHashSize(4), 7);
  EXPECT_EQ(nrbf::DictionaryHashSize(8), 17);
  EXPECT_EQ(nrbf::DictionaryHashSize(18), 37);
}

std::string ValidStream() { return game::EncodeUserData(test::RichRecord()); }

// Any damage to a stream ends in a record or a FormatError, never anything else (the
// sanitizer build turns overreads and overflows into failures).
TEST(NrbfHostileTest, EveryPrefixAndByteFlipIsAnErrorOrARecord) {
  const std::string good = ValidStream();
  // The loop stops one byte short of the full stream, so each prefix lacks at least the end record
  // and has to throw; decoding to a record is not accepted here.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_THROW(game::DecodeUserData(std::string_view(good).substr(0, n)), nrbf::FormatError)
        << "prefix " << n;
  std::string bad = good;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // These are the edge values of a byte: as part of a length prefix, 0x7f ends it and 0x80
    // continues it, and as the top byte of an integer the last two make it negative. A damaged
    // number may still decode, so the result is not checked.
    for (unsigned char v : {0x00, 0x7f, 0x80, 0xff}) {
      bad[i] = static_cast<char>(v);
      try {
        game::DecodeUserData(bad);
      } catch (const nrbf::FormatError&) {
      }
    }
    // Putting the byte back keeps the damage to one position at a time; otherwise the changes
    // would pile up and later bytes would seldom be reached.
    bad[i] = good[i];
  }
}

// Builds the 17-byte header: record type 0, then root id, header id -1, major version 1 and minor
// version 0 as little-endian integers. The type byte is made with a count because a "\0" literal
// would give an empty string.
std::string Header(std::int32_t root = 1) {
  std::string s(1, '\0');
  for (std::int32_t v : {root, -1, 1, 0})
    for (int i = 0; i < 4; ++i) s += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
  return s;
}
// Little-endian, so 5 becomes 05 00 00 00. The cast to unsigned comes before the shift so that -1
// gives four ff bytes.
std::string I32(std::int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
  return s;
}
const std::string kEnd = "\x0b";

TEST(NrbfHostileTest, MalformedStreamsAreRefusedWithAReason) {
  // A class "A" (system class, one Int32 member "x") with object id 1.
  const std::string classA = std::string("\x04") + I32(1) +
                             "\x01"
                             "A" +
                             I32(1) + "\x01x" + std::string("\x00\x08", 2) + I32(5);
  std::string deep;  // 200 nested class records, each the only member of the one before
  // Member type 2 is a plain object, so the next record is read as the value of "y". The length
  // byte and "B" are separate literals because B is a hex digit and would be taken into the
  // escape.
  for (int i = 1; i <= 200; ++i)
    deep += std::string("\x04") + I32(i) +
            "\x01"
            "B" +
            I32(1) + "\x01y" + "\x02";
  struct Case {
    const char* name;
    std::string bytes;
    // Matching the text makes sure a stream is refused for the fault it was built for and not for
    // an earlier one, as most of them are broken in a single place.
    const char* reason;  // part of the error text
  };
  // Some sizes are picked for their arithmetic: 0x10000 times 0x10000 is 2^32, which wraps to 0 in
  // 32 bits, and the length prefix ff ff ff ff 07 reads as 0x7fffffff. The null run bomb claims
  // that many elements in a few bytes, so the reader must refuse before it reserves room for them.
  const Case cases[] = {
      {"empty", "", "truncated"},
      {"no header", "\x0b", "header"},
      {"bad version", std::string("\x00", 1) + I32(1) + I32(-1) + I32(2) + I32(0) + kEnd,
       "version"},
      {"unknown record", Header() + "\x15" + kEnd, "not allowed"},
      {"method call", Header() + "\x16" + kEnd, "not allowed"},
      {"no end", Header() + classA, "truncated"},
      {"trailing bytes", Header() + classA + kEnd + "x", "trailing"},
      {"missing root", Header(9) + classA + kEnd, "root"},
      {"duplicate id", Header() + classA + classA + kEnd, "duplicate"},
      {"object id 0", Header(0) + std::string("\x06", 1) + I32(0) + "\x01z" + kEnd, "id 0"},
      {"dangling reference", Header() + "\x10" + I32(1) + I32(1) + "\x09" + I32(77) + kEnd,
       "missing object 77"},
      {"unknown metadata", Header() + "\x01" + I32(1) + I32(5) + kEnd, "unknown class metadata"},
      {"unknown library",
       Header() + "\x05" + I32(1) +
           "\x01"
           "A" +
           I32(0) + I32(42) + kEnd,
       "library"},
      {"huge member count",
       Header() + "\x04" + I32(1) +
           "\x01"
           "A" +
           I32(0x7fffffff) + kEnd,
       "exceeds"},
      {"negative length", Header() + "\x0f" + I32(1) + I32(-1) + "\x08" + kEnd, "negative"},
      {"huge primitive array", Header() + "\x0f" + I32(1) + I32(100000000) + "\x08" + kEnd,
       "exceeds"},
      {"huge string", Header() + "\x06" + I32(1) + "\xff\xff\xff\xff\x07" + kEnd, "truncated"},
      {"overlong length prefix", Header() + "\x06" + I32(1) + "\xff\xff\xff\xff\xff\x01" + kEnd,
       "length"},
      {"array size overflow",
       Header() + "\x07" + I32(1) + "\x02" + I32(2) + I32(0x10000) + I32(0x10000) +
           std::string("\x00\x08", 2) + kEnd,
       "too many"},
      {"null run past the end", Header() + "\x10" + I32(1) + I32(3) + "\x0d\x05" + kEnd,
       "null run longer"},
      {"null run outside an array",
       Header() + "\x04" + I32(1) +
           "\x01"
           "A" +
           I32(1) + "\x01x" + "\x02" + "\x0d\x05" + kEnd,
       "outside"},
      {"null run bomb",
       Header() + "\x10" + I32(1) + I32(0x7fffffff) + "\x0e" + I32(0x7fffffff) + kEnd,
       "proportion"},
      {"invalid primitive type", Header() + "\x0f" + I32(1) + I32(1) + "\x04" + kEnd,
       "primitive type"},
      {"nesting too deep", Header() + deep + kEnd, "nested"},
  };
  for (const Case& c : cases) {
    try {
      // Only a FormatError is caught below; any other exception leaves the loop and fails the
      // test.
      nrbf::Read(c.bytes);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const nrbf::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

// Graphs that are valid streams but not a record.
TEST(NrbfHostileTest, WrongRecordShapesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(nrbf::Graph&)> mutate;
    const char* reason;
  };
  // Matches by prefix because the full name of a generic class goes on with its type arguments.
  // The first match is returned by reference, so a case can edit the object in place.
  auto find = [](nrbf::Graph& g, std::string_view prefix) -> nrbf::Object& {
    for (auto& [id, o] : g.objects)
      if (o.kind == nrbf::Object::Kind::kClass && o.shape->name.rfind(prefix, 0) == 0) return o;
    // mutate runs outside the try block below, so a fixture without the wanted object fails the
    // test and cannot pass for a refusal.
    throw std::logic_error("no object");
  };
  // A shape is held by shared pointer and may serve several objects, so the edit goes to a copy.
  // The edit also receives the object, because members and values are matched by position and have
  // to change together.
  auto reshape = [](nrbf::Object& o, auto edit) {
    auto s = std::make_shared<nrbf::ClassShape>(*o.shape);
    edit(*s, o);
    o.shape = s;
  };
  // The numbers index the record's members in stream order: 3 is sliceNum, 9 a date-time, 16
  // KnifeAdsNum. The date-time bits set all 62 tick bits and leave the two kind bits clear, about
  // 4.6e18 ticks against a .NET maximum near 3.2e18.
  const Case cases[] = {
      {"root of another class",
       [&](nrbf::Graph& g) {
         reshape(g.objects.at(g.root), [](auto& s, auto&) { s.name = "Other"; });
       },
       "class Other"},
      {"missing member",
       [&](nrbf::Graph& g) {
         reshape(g.objects.at(g.root), [](auto& s, auto& o) {
           s.members.erase(s.members.begin() + 3);
           o.values.erase(o.values.begin() + 3);
         });
       },
       "lacks member sliceNum"},
      {"extra member",
       [&](nrbf::Graph& g) {
         reshape(g.objects.at(g.root), [](auto& s, auto& o) {
           s.members.push_back(s.members[2]);
           s.members.back().name = "cheat";
           o.values.push_back(o.values[2]);
         });
       },
       "unexpected member cheat"},
      {"member of another type",
       [&](nrbf::Graph& g) {
         // Declared type and value change together, so the stream stays well formed and the
         // refusal has to come from the check of the record's members.
         reshape(g.objects.at(g.root), [](auto& s, auto& o) {
           s.members[2].type.primitive = nrbf::PrimitiveType::kInt64;
           o.values[2].primitive = nrbf::PrimitiveType::kInt64;
         });
       },
       "not a 32-bit integer"},
      {"null map", [&](nrbf::Graph& g) { g.objects.at(g.root).values[16] = nrbf::Value::Null(); },
       "KnifeAdsNum is null"},
      {"map pointing at the record",
       [&](nrbf::Graph& g) { g.objects.at(g.root).values[16] = nrbf::Value::Ref(g.root); },
       "expected System.Collections.Generic.Dictionary"},
      {"duplicate key",
       [&](nrbf::Graph& g) {
         // Every pair of every map gets key 1, so the first map with two entries repeats it; the
         // fixture needs at least one such map.
         for (auto& [id, o] : g.objects)
           if (o.kind == nrbf::Object::Kind::kClass &&
               o.shape->name.rfind("System.Collections.Generic.KeyValuePair", 0) == 0)
             o.values[0] = nrbf::Value::Int32(1);
       },
       "twice"},
      {"list size beyond its items",
       [&](nrbf::Graph& g) {
         // In a .NET list, value 0 is the backing array and value 1 the count in use. A count of
         // 99 would have the decoder read past the array.
         find(g, "System.Collections.Generic.List").values[1] = nrbf::Value::Int32(99);
       },
       "beyond"},
      {"date-time out of range",
       [&](nrbf::Graph& g) { g.objects.at(g.root).values[9].bits = 0x3fff'ffff'ffff'ffffULL; },
       "out of the date-time range"},
      {"null scene",
       [&](nrbf::Graph& g) {
         // Both name tests are needed: the map of scenes also mentions PlayerData in its name, but
         // only its pairs start with KeyValuePair. Value 0 of a pair is the key and value 1 the
         // scene.
         for (auto& [id, o] : g.objects)
           if (o.kind == nrbf::Object::Kind::kClass &&
               o.shape->name.find("PlayerData") != std::string::npos &&
               o.shape->name.rfind("System.Collections.Generic.KeyValuePair", 0) == 0)
             o.values[1] = nrbf::Value::Null();
       },
       "is null"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh graph, so one mutation cannot affect the next. Writing it out
    // and decoding the bytes takes the same route as a real stream.
    nrbf::Graph g = game::ToNrbf(test::RichRecord());
    c.mutate(g);
    try {
      game::DecodeUserData(nrbf::Write(g));
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const nrbf::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  // A long map (its keys checked by sorting) with its last key repeating an earlier one: the
  // error names the key.
  game::UserData record = game::InitData();
  for (int k = 0; k < 20; ++k) record.FruitAdsNum[k] = 1;
  nrbf::Graph g = game::ToNrbf(record);
  nrbf::Object* last = nullptr;
  // There is no break, so the last matching pair in iteration order is kept. Scene pairs are
  // skipped by name, and the check relies on the pair kept belonging to FruitAdsNum.
  for (auto& [id, o] : g.objects)
    if (o.kind == nrbf::Object::Kind::kClass &&
        o.shape->name.find("PlayerData") == std::string::npos &&
        o.shape->name.rfind("System.Collections.Generic.KeyValuePair", 0) == 0)
      last = &o;
  ASSERT_NE(last, nullptr);
  // The keys run from 0 to 19, so 3 is already present, far from the end of the map. A check of
  // neighbouring entries alone would miss the repeat.
  last->values[0] = nrbf::Value::Int32(3);
  try {
    game::DecodeUserData(nrbf::Write(g));
    ADD_FAILURE() << "a long map with a repeated key was accepted";
  } catch (const nrbf::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("holds key 3 twice"), std::string::npos) << e.what();
  }
}

}  // namespace
