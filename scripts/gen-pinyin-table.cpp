// Writes common/gb2312_pinyin_table.cpp: the toneless pinyin of each of the
// 6763 GB2312 hanzi, from which table names of examinations are made. The
// table is generated once and kept in the tree; this program is not part of
// the build. To make the table again (libicu-dev installed):
//
//   g++ -std=c++20 -O2 -o /tmp/gen-pinyin-table scripts/gen-pinyin-table.cpp $(pkg-config --cflags --libs icu-uc icu-i18n)
//   /tmp/gen-pinyin-table > common/gb2312_pinyin_table.cpp
//
// How a reading is chosen:
//  1. Every code 0xB0A1..0xF7FE is decoded with ICU's GBK converter and put
//     through ICU's "Han-Latin" transliterator, which gives one reading with
//     tone marks. The marks are dropped and ü is written v (lower case).
//  2. Level 2 (rows 0xD8..0xF7) is ordered by radical: ICU's reading is kept.
//  3. Level 1 (rows 0xB0..0xD7) is ordered by pinyin, so a character's place
//     tells which of its readings GB2312 meant (长 sits among chang, not
//     zhang). Syllables compare letter by letter with ü as u, and ü after u
//     on a tie (lu < lü < luan < lüe < lun), which is GB2312's order. Each
//     character's candidates are ICU's reading plus, for a handful, a
//     reading listed in kExtraReadings below. The longest chain of characters
//     whose candidate readings can stand in non-decreasing order is kept;
//     the program stops if that chain is not unique. Every other character
//     sits inside a run of equal readings and takes that run's reading; the
//     program stops if it sits between two different runs.
//  4. The result is checked: 6763 readings of plain a-z letters, level 1 in
//     non-decreasing order.
//
// The output lists, in its own header, the level-1 characters whose reading
// differs from ICU's.
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFirstRow = 0xB0;
constexpr int kLastLevel1Row = 0xD7;
constexpr int kLastRow = 0xF7;
constexpr int kCols = 94;  // trail bytes 0xA1..0xFE
constexpr int kRows = kLastRow - kFirstRow + 1;

// Readings ICU does not give, needed where a level-1 character sits between
// two different syllables (佛 between feng and fou is fo), or where ICU's
// reading would leave two equally long chains (驳 bo, 捕 bu, 卜 bo, 哺 bu:
// 卜 is bu, not 捕 bo).
const std::map<char32_t, std::string> kExtraReadings = {
    {U'佛', "fo"},  {U'咯', "ka"},    {U'勒', "le"},   {U'谁', "shui"},
    {U'爪', "zhua"}, {U'椎', "zhui"}, {U'卜', "bu"},
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "gen-pinyin-table: %s\n", why.c_str());
  std::exit(1);
}

void check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) fail(std::string(what) + ": " + u_errorName(status));
}

std::string utf8(char32_t c) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
  return out;
}

// GB2312's order of syllables: ü compares as u, and after u on a tie.
std::pair<std::string, std::string> orderKey(const std::string& s) {
  std::string primary = s;
  std::replace(primary.begin(), primary.end(), 'v', 'u');
  return {primary, s};
}
bool orderLess(const std::string& a, const std::string& b) { return orderKey(a) < orderKey(b); }

struct Hanzi {
  int code = 0;  // 0xB0A1..
  char32_t ch = 0;
  std::string icu;      // ICU's reading
  std::string reading;  // the one chosen
};

class Reader {
 public:
  Reader() {
    UErrorCode status = U_ZERO_ERROR;
    trans_.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    check(status, "Han-Latin");
    conv_ = ucnv_open("GBK", &status);
    check(status, "GBK converter");
    nfd_ = icu::Normalizer2::getNFDInstance(status);
    check(status, "NFD");
  }
  ~Reader() { ucnv_close(conv_); }

  // The character a two-byte code stands for, or 0 when none (or a private-use one).
  char32_t decode(int code) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv_, out, 4, bytes, 2, &status);
    if (U_FAILURE(status) || n <= 0) return 0;
    const icu::UnicodeString s(out, n);
    const UChar32 c = s.char32At(0);
    if (s.countChar32() != 1 || c == 0xFFFD || c == 0x1A || u_charType(c) == U_PRIVATE_USE_CHAR) return 0;
    return static_cast<char32_t>(c);
  }

  // Lower-case letters, tone marks dropped, ü as v; "" when ICU has no reading.
  std::string reading(char32_t c) {
    icu::UnicodeString s(static_cast<UChar32>(c));
    trans_->transliterate(s);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString d = nfd_->normalize(s, status);
    check(status, "normalize");
    std::string out;
    for (int32_t i = 0; i < d.length(); ++i) {
      const UChar u = d[i];
      if (u == 0x0308 && !out.empty() && out.back() == 'u') {
        out.back() = 'v';
      } else if (u_charType(u) == U_NON_SPACING_MARK) {
        continue;
      } else if (u < 0x80 && u_isalpha(u)) {
        out += static_cast<char>(u_tolower(u));
      } else {
        return {};
      }
    }
    return out;
  }

 private:
  std::unique_ptr<icu::Transliterator> trans_;
  UConverter* conv_ = nullptr;
  const icu::Normalizer2* nfd_ = nullptr;
};

// Chooses the level-1 readings from the order, as described at the top.
void orderLevel1(std::vector<Hanzi>& level1) {
  const int n = static_cast<int>(level1.size());
  std::vector<std::vector<std::string>> cand(n);
  for (int i = 0; i < n; ++i) {
    if (!level1[i].icu.empty()) cand[i].push_back(level1[i].icu);
    const auto extra = kExtraReadings.find(level1[i].ch);
    if (extra != kExtraReadings.end()) cand[i].push_back(extra->second);
  }
  // Ranks make the quadratic search cheap.
  std::vector<std::string> all;
  for (const auto& c : cand) all.insert(all.end(), c.begin(), c.end());
  std::sort(all.begin(), all.end(), orderLess);
  all.erase(std::unique(all.begin(), all.end()), all.end());
  auto rank = [&](const std::string& s) {
    return static_cast<int>(std::lower_bound(all.begin(), all.end(), s, orderLess) - all.begin());
  };
  struct Node {
    int pos, rank;
    std::string reading;
    int f = 1, g = 1, prev = -1;
  };
  std::vector<Node> nodes;
  for (int i = 0; i < n; ++i)
    for (const auto& c : cand[i]) nodes.push_back({i, rank(c), c});
  const int m = static_cast<int>(nodes.size());
  for (int a = 0; a < m; ++a)
    for (int b = 0; b < a; ++b)
      if (nodes[b].pos < nodes[a].pos && nodes[b].rank <= nodes[a].rank && nodes[b].f + 1 > nodes[a].f) {
        nodes[a].f = nodes[b].f + 1;
        nodes[a].prev = b;
      }
  for (int a = m - 1; a >= 0; --a)
    for (int b = a + 1; b < m; ++b)
      if (nodes[b].pos > nodes[a].pos && nodes[b].rank >= nodes[a].rank && nodes[b].g + 1 > nodes[a].g)
        nodes[a].g = nodes[b].g + 1;
  int length = 0;
  for (const auto& nd : nodes) length = std::max(length, nd.f);
  // The chain is unique when each step of it can be taken by one node only.
  std::vector<std::vector<int>> onChain(length + 1);
  for (int a = 0; a < m; ++a)
    if (nodes[a].f + nodes[a].g - 1 == length) onChain[nodes[a].f].push_back(a);
  for (int k = 1; k <= length; ++k) {
    if (onChain[k].size() == 1) continue;
    std::string why = "the order can be repaired in more than one way at";
    for (int a : onChain[k]) {
      const Hanzi& h = level1[nodes[a].pos];
      char code[8];
      std::snprintf(code, sizeof code, "%04X", h.code);
      why += " " + std::string(code) + " " + utf8(h.ch) + " " + nodes[a].reading;
    }
    fail(why + "; add the right reading to kExtraReadings");
  }
  std::vector<std::string> kept(n);
  for (int k = 1; k <= length; ++k) kept[nodes[onChain[k][0]].pos] = nodes[onChain[k][0]].reading;
  for (int i = 0; i < n; ++i) {
    if (!kept[i].empty()) {
      level1[i].reading = kept[i];
      continue;
    }
    std::string before, after;
    for (int j = i - 1; j >= 0 && before.empty(); --j) before = kept[j];
    for (int j = i + 1; j < n && after.empty(); ++j) after = kept[j];
    if (before.empty()) before = after;
    if (after.empty()) after = before;
    if (before != after) {
      char code[8];
      std::snprintf(code, sizeof code, "%04X", level1[i].code);
      fail(std::string(code) + " " + utf8(level1[i].ch) + " (ICU " + level1[i].icu + ") sits between " + before +
           " and " + after + "; add its reading to kExtraReadings");
    }
    level1[i].reading = before;
  }
}

}  // namespace

int main() {
  Reader reader;
  std::vector<Hanzi> level1, level2;
  for (int row = kFirstRow; row <= kLastRow; ++row)
    for (int col = 0; col < kCols; ++col) {
      const int code = row << 8 | (0xA1 + col);
      const char32_t c = reader.decode(code);
      if (c == 0) continue;
      Hanzi h{code, c, reader.reading(c), {}};
      (row <= kLastLevel1Row ? level1 : level2).push_back(h);
    }
  if (level1.size() != 3755 || level2.size() != 3008)
    fail("expected 3755 + 3008 hanzi, got " + std::to_string(level1.size()) + " + " + std::to_string(level2.size()));
  for (auto& h : level2) {
    if (h.icu.empty()) fail("no reading for " + utf8(h.ch));
    h.reading = h.icu;
  }
  orderLevel1(level1);
  for (size_t i = 1; i < level1.size(); ++i)
    if (orderLess(level1[i].reading, level1[i - 1].reading)) fail("level 1 out of order at " + utf8(level1[i].ch));

  // Syllables in GB2312's order, so level 1's indexes never decrease.
  std::vector<std::string> syllables;
  for (const auto* part : {&level1, &level2})
    for (const auto& h : *part) syllables.push_back(h.reading);
  std::sort(syllables.begin(), syllables.end(), orderLess);
  syllables.erase(std::unique(syllables.begin(), syllables.end()), syllables.end());
  for (const auto& s : syllables)
    if (s.size() > 6) fail("syllable longer than the table holds: " + s);
  std::vector<int> index(kRows * kCols, 0);
  for (const auto* part : {&level1, &level2})
    for (const auto& h : *part) {
      const int at = ((h.code >> 8) - kFirstRow) * kCols + ((h.code & 0xFF) - 0xA1);
      index[at] = static_cast<int>(std::lower_bound(syllables.begin(), syllables.end(), h.reading, orderLess) -
                                   syllables.begin()) + 1;
    }

  std::printf(
      "// The toneless pinyin of the 6763 GB2312 hanzi. Generated by\n"
      "// scripts/gen-pinyin-table.cpp with ICU %s; do not edit by hand. To make it again:\n"
      "//\n"
      "//   g++ -std=c++20 -O2 -o /tmp/gen-pinyin-table scripts/gen-pinyin-table.cpp"
      " $(pkg-config --cflags --libs icu-uc icu-i18n)\n"
      "//   /tmp/gen-pinyin-table > common/gb2312_pinyin_table.cpp\n"
      "//\n"
      "// Readings come from ICU's \"Han-Latin\" transliterator, tone marks dropped and\n"
      "// ü written v. Level 1 (rows B0..D7) is ordered by pinyin, so where a\n"
      "// character has several readings its place decides: where ICU's reading\n"
      "// breaks the order, the character takes the reading of the run it sits in,\n"
      "// or the reading the generator lists for it. Level 2 (rows D8..F7) keeps\n"
      "// ICU's reading. Level-1 characters read otherwise than ICU reads them:\n",
      U_ICU_VERSION);
  std::string line = "//  ";
  for (const auto& h : level1) {
    if (h.reading == h.icu) continue;
    const std::string item = " " + utf8(h.ch) + " " + h.reading + " (" + h.icu + ")";
    if (line.size() + item.size() > 90) {
      std::printf("%s\n", line.c_str());
      line = "//  ";
    }
    line += item;
  }
  std::printf("%s\n", line.c_str());
  std::printf(
      "#include \"common/pinyin.h\"\n"
      "\n"
      "#include <cstdint>\n"
      "\n"
      "namespace sa::pinyin::detail {\n"
      "namespace {\n"
      "\n"
      "// In GB2312's order of syllables (ü as u, after u on a tie).\n"
      "constexpr char kSyllables[][7] = {\n");
  line = "   ";
  for (const auto& s : syllables) {
    const std::string item = " \"" + s + "\",";
    if (line.size() + item.size() > 100) {
      std::printf("%s\n", line.c_str());
      line = "   ";
    }
    line += item;
  }
  std::printf("%s\n};\n\n", line.c_str());
  std::printf(
      "// Per code (row - 0xB0) * 94 + (column - 0xA1): 1 + the index of the syllable\n"
      "// in kSyllables, 0 for the five empty places at the end of row D7.\n"
      "constexpr std::uint16_t kReading[%d * %d] = {\n",
      kRows, kCols);
  for (int r = 0; r < kRows; ++r) {
    std::printf("    // %02X\n", kFirstRow + r);
    for (int from = 0; from < kCols; from += 16) {
      std::string text = "   ";
      for (int c = from; c < std::min(from + 16, kCols); ++c) text += " " + std::to_string(index[r * kCols + c]) + ",";
      std::printf("%s\n", text.c_str());
    }
  }
  std::printf(
      "};\n"
      "\n"
      "}  // namespace\n"
      "\n"
      "const char* gb2312Reading(int row, int column) {\n"
      "  if (row < 0 || row >= %d || column < 0 || column >= %d) return \"\";\n"
      "  const int i = kReading[row * %d + column];\n"
      "  return i == 0 ? \"\" : kSyllables[i - 1];\n"
      "}\n"
      "\n"
      "}  // namespace sa::pinyin::detail\n",
      kRows, kCols, kCols);
  return 0;
}
