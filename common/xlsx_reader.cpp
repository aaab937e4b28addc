#include "common/xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <functional>
#include <unzip.h>

#include "common/date_text.h"

namespace sa::sheet {

namespace {

// The longest text run, tag, comment or CDATA section accepted in a part. A
// cell holds at most 32,767 characters, a few hundred KB even written as
// character references.
constexpr qint64 kMaxToken = 4 << 20;

// Watches a part's bytes before QXmlStreamReader sees them. The XML reader
// keeps a token (a text run, a tag, a comment) whole in memory until its end
// arrives, and scans a long comment again at every chunk, so one endless run
// of blanks would fill memory and a long comment would take minutes.
// Document type declarations have no place in a workbook part and could
// declare entities; they are refused.
class TokenGuard {
 public:
  enum Verdict { Fine, TooLong, Declaration };

  Verdict feed(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
      if (state_ == Text) {
        // The common case: skip straight to the next tag.
        const void* lt = std::memchr(data + i, '<', size_t(size - i));
        const qsizetype next = lt ? static_cast<const char*>(lt) - data : size;
        run_ += next - i;
        if (run_ > kMaxToken) return TooLong;
        if (!lt) return Fine;
        i = next;
        state_ = Open;
        opening_.clear();
        run_ = 1;
        continue;
      }
      const char c = data[i];
      if (++run_ > kMaxToken) return TooLong;
      switch (state_) {
        case Text:
          break;
        case Open:
          opening_ += c;
          if (opening_.startsWith('?')) {
            enter(Instruction);
          } else if (opening_.startsWith('!')) {
            static const QByteArray comment("!--"), cdata("![CDATA[");
            if (opening_ == comment) enter(Comment);
            else if (opening_ == cdata) enter(CData);
            else if (!comment.startsWith(opening_) && !cdata.startsWith(opening_)) return Declaration;
          } else {
            state_ = Tag;
            if (c == '>') close();
            else if (c == '"' || c == '\'') openQuote(c);
          }
          break;
        case Tag:
          if (c == '>') close();
          else if (c == '"' || c == '\'') openQuote(c);
          break;
        case Quoted:
          if (c == quote_) state_ = Tag;
          break;
        case Comment:
          if (c == '>' && last1_ == '-' && last2_ == '-') close();
          break;
        case CData:
          if (c == '>' && last1_ == ']' && last2_ == ']') close();
          break;
        case Instruction:
          if (c == '>' && last1_ == '?') close();
          break;
      }
      last2_ = last1_;
      last1_ = c;
    }
    return Fine;
  }

 private:
  enum State { Text, Open, Tag, Quoted, Comment, CData, Instruction };
  void enter(State state) {
    state_ = state;
    last1_ = last2_ = 0;
  }
  void close() {
    state_ = Text;
    run_ = 0;
  }
  void openQuote(char c) {
    state_ = Quoted;
    quote_ = c;
  }
  State state_ = Text;
  QByteArray opening_;  // the bytes after '<' until the kind of markup is known
  char quote_ = 0;
  char last1_ = 0, last2_ = 0;
  qint64 run_ = 0;
};

// One .xlsx package. Parts are read in chunks and the bytes unpacked are
// counted, so a zip bomb stops at the budget instead of filling memory.
class Package {
 public:
  explicit Package(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
  ~Package() {
    if (zip_) unzClose(zip_);
  }
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  bool isOpen() const { return zip_ != nullptr; }

  bool has(const QString& name) { return zip_ && unzLocateFile(zip_, name.toUtf8().constData(), 2) == UNZ_OK; }

  // Feeds the part's XML to `onToken` token by token; `onToken` returns false
  // to stop early (a successful stop). False when the part is missing,
  // damaged, over budget, or `onToken` set `*error`.
  bool streamXml(const QString& name, qint64* budget, const std::function<bool(QXmlStreamReader&)>& onToken,
                 QString* error) {
    if (!has(name)) return fail(error, damagedText());
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return fail(error, damagedText());
    QXmlStreamReader xml;
    TokenGuard guard;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    bool ok = true;
    bool finished = false;
    bool more = true;
    while (ok && !finished) {
      if (more) {
        const int got = unzReadCurrentFile(zip_, chunk.data(), unsigned(chunk.size()));
        if (got < 0) {
          ok = fail(error, damagedText());
          break;
        }
        if (got == 0) {
          more = false;
        } else {
          *budget -= got;
          if (*budget < 0) {
            ok = fail(error, tooBigText());
            break;
          }
          const TokenGuard::Verdict verdict = guard.feed(chunk.constData(), got);
          if (verdict != TokenGuard::Fine) {
            ok = fail(error, verdict == TokenGuard::TooLong ? tooBigText() : damagedText());
            break;
          }
          xml.addData(QByteArray(chunk.constData(), got));
        }
      }
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.hasError()) break;
        if (!onToken(xml)) {
          finished = true;
          break;
        }
        if (error && !error->isEmpty()) {
          ok = false;
          finished = true;
          break;
        }
      }
      if (finished) break;
      if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        if (!more) ok = fail(error, damagedText());
        continue;
      }
      if (xml.hasError()) ok = fail(error, damagedText());
      finished = true;
    }
    unzCloseCurrentFile(zip_);
    return ok;
  }

 private:
  unzFile zip_;
};

// "BC12" -> column 54 (0-based) and row 11 (0-based); -1 where absent.
void parseRef(QStringView ref, int* column, qint64* row) {
  qint64 c = 0;
  qsizetype i = 0;
  for (; i < ref.size() && ref[i].isLetter(); ++i) {
    c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (c > (1 << 24)) break;
  }
  *column = i > 0 ? int(c - 1) : -1;
  bool ok = false;
  const qint64 r = ref.mid(i).toLongLong(&ok);
  *row = ok && r > 0 ? r - 1 : -1;
}

// The part of the first worksheet, as the workbook and its relations name it.
// Also tells whether the workbook counts its dates from 1904.
QString firstSheetPart(Package& pkg, qint64* budget, bool* date1904, QString* error) {
  QString relId;
  if (!pkg.streamXml(QStringLiteral("xl/workbook.xml"), budget,
                     [&](QXmlStreamReader& xml) {
                       if (xml.isStartElement() && xml.name() == QLatin1String("workbookPr")) {
                         const auto v = xml.attributes().value(QLatin1String("date1904"));
                         *date1904 = v == QLatin1String("1") || v == QLatin1String("true");
                       }
                       if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                         for (const QXmlStreamAttribute& a : xml.attributes())
                           if (a.name() == QLatin1String("id")) relId = a.value().toString();
                         return false;
                       }
                       return true;
                     },
                     error))
    return {};
  QString target;
  const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
  if (!relId.isEmpty() && pkg.has(rels)) {
    if (!pkg.streamXml(rels, budget,
                       [&](QXmlStreamReader& xml) {
                         if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
                             xml.attributes().value(QLatin1String("Id")) == relId) {
                           target = xml.attributes().value(QLatin1String("Target")).toString();
                           return false;
                         }
                         return true;
                       },
                       error))
      return {};
  }
  if (target.isEmpty()) return QStringLiteral("xl/worksheets/sheet1.xml");
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  return QStringLiteral("xl/") + target;
}


// What a cell's number format makes of its number.
enum class Shown { Number, Date, DateTime, Time };

// The built-in formats that show dates or times, the Chinese ones among them.
Shown builtinFormat(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
    return Shown::Date;
  if (id == 22) return Shown::DateTime;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56) return Shown::Time;
  return Shown::Number;
}

// A format code read for its date and time parts, leaving out quoted text,
// escaped characters and [colour]/[condition] sections. "m" is a month unless
// hours or seconds are about.
Shown customFormat(const QString& code) {
  QString bare;
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('"')) quoted = !quoted;
    else if (quoted) continue;
    else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
    else if (c == QLatin1Char('[')) ++bracket;
    else if (c == QLatin1Char(']')) bracket = std::max(0, bracket - 1);
    else if (bracket == 0) bare += c.toLower();
  }
  // Only the first section (positive numbers) decides.
  bare = bare.section(QLatin1Char(';'), 0, 0);
  const bool time = bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'));
  const bool date = bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d')) || (!time && bare.contains(QLatin1Char('m')));
  if (date && time) return Shown::DateTime;
  if (date) return Shown::Date;
  if (time) return Shown::Time;
  return Shown::Number;
}

// A date serial as the system writes dates (2010年9月1日), with the time of
// day where the format shows one; empty when the number is no date.
QString serialText(double serial, Shown shown, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return {};
  qint64 days = qint64(std::floor(serial));
  qint64 seconds = std::llround((serial - double(days)) * 86400.0);
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  const QString clock = QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("H:mm:ss"));
  if (shown == Shown::Time) return clock;
  // Day 1 is 1900-01-01, and 1900 is counted as a leap year (day 60 is the
  // 29th of February that never was).
  QDate date;
  if (date1904) date = QDate(1904, 1, 1).addDays(days);
  else if (days >= 61) date = QDate(1899, 12, 30).addDays(days);
  else if (days >= 1 && days < 60) date = QDate(1899, 12, 31).addDays(days);
  else return {};
  const QString day = dateText(date);
  if (day.isEmpty()) return {};
  return shown == Shown::DateTime && seconds != 0 ? day + QLatin1Char(' ') + clock : day;
}

// For each cell style (the "s" of a cell), what its number format shows.
bool readStyles(Package& pkg, qint64* budget, QVector<Shown>* styles, QString* error) {
  styles->clear();
  const QString part = QStringLiteral("xl/styles.xml");
  if (!pkg.has(part)) return true;
  QHash<int, Shown> custom;
  bool inCellXfs = false;
  return pkg.streamXml(part, budget,
                       [&](QXmlStreamReader& xml) {
                         if (xml.isStartElement()) {
                           const auto n = xml.name();
                           const QXmlStreamAttributes a = xml.attributes();
                           if (n == QLatin1String("numFmt")) {
                             if (custom.size() >= (1 << 16)) {
                               if (error) *error = damagedText();
                               return false;
                             }
                             custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                           customFormat(a.value(QLatin1String("formatCode")).toString()));
                           } else if (n == QLatin1String("cellXfs")) {
                             inCellXfs = true;
                           } else if (inCellXfs && n == QLatin1String("xf")) {
                             if (styles->size() >= (1 << 16)) {
                               if (error) *error = damagedText();
                               return false;
                             }
                             const int id = a.value(QLatin1String("numFmtId")).toInt();
                             styles->append(custom.contains(id) ? custom.value(id) : builtinFormat(id));
                           }
                         } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                           return false;
                         }
                         return true;
                       },
                       error);
}

bool readParts(const QString& path, Grid* out, QString* error, const Limits& limits);

}  // namespace

bool readXlsx(const QString& path, Grid* out, QString* errorOut, const Limits& limits) {
  // Handlers stop the stream by setting the text, so there always is one.
  QString errorText;
  QString* error = &errorText;
  const bool ok = readParts(path, out, error, limits);
  if (!ok) {
    out->clear();
    if (errorOut) *errorOut = errorText.isEmpty() ? damagedText() : errorText;
  }
  return ok;
}

namespace {

bool readParts(const QString& path, Grid* out, QString* error, const Limits& limits) {
  out->clear();
  Package pkg(path);
  if (!pkg.isOpen()) return fail(error, damagedText());
  qint64 budget = limits.maxUnpackedBytes;
  qint64 textBytes = 0;
  auto overText = [&](qint64 cost) {
    textBytes += cost;
    return textBytes > limits.maxTextBytes;
  };
  // A text still being gathered counts too: a cell may be split into
  // countless runs.
  auto gatheringTooMuch = [&](qsizetype chars) { return textBytes + 2 * qint64(chars) > limits.maxTextBytes; };
  const QString& tooBig = tooBigText();

  // Shared strings: the texts of <t> in each <si>, phonetic runs left out.
  QStringList shared;
  const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
  if (pkg.has(sharedPart)) {
    QString current;
    bool inT = false;
    int phonetic = 0;
    if (!pkg.streamXml(sharedPart, &budget,
                       [&](QXmlStreamReader& xml) {
                         if (xml.isStartElement()) {
                           const auto n = xml.name();
                           if (n == QLatin1String("si")) current.clear();
                           else if (n == QLatin1String("rPh")) ++phonetic;
                           else if (n == QLatin1String("t")) inT = true;
                         } else if (xml.isEndElement()) {
                           const auto n = xml.name();
                           if (n == QLatin1String("t")) {
                             inT = false;
                           } else if (n == QLatin1String("rPh")) {
                             --phonetic;
                           } else if (n == QLatin1String("si")) {
                             // Each string is kept whatever its length, so
                             // their number has its own ceiling.
                             if (shared.size() >= limits.maxCells || overText(textCost(current))) {
                               if (error) *error = tooBig;
                               return false;
                             }
                             shared.append(current);
                           }
                         } else if (xml.isCharacters() && inT && phonetic == 0) {
                           current += xml.text();
                           if (gatheringTooMuch(current.size())) {
                             if (error) *error = tooBig;
                             return false;
                           }
                         }
                         return true;
                       },
                       error))
      return false;
    if (error && !error->isEmpty()) return false;
  }

  bool date1904 = false;
  const QString sheetPart = firstSheetPart(pkg, &budget, &date1904, error);
  if (sheetPart.isEmpty()) return false;
  QVector<Shown> styles;
  if (!readStyles(pkg, &budget, &styles, error) || (error && !error->isEmpty())) return false;

  const QString tooManyRows =
      QStringLiteral("工作表超过%1行或%2列，不能读取。").arg(limits.maxRows).arg(limits.maxColumns);
  // Only cells with text are kept while reading; the grid is laid out at the end.
  std::vector<SparseCell> cells;
  qint64 rowsRead = 0, cellsRead = 0;
  qint64 rowIndex = -1;
  int nextColumn = 0;
  int column = 0;
  QString type;
  Shown shown = Shown::Number;
  QString value;
  QString inlineText;
  bool inCell = false, inV = false, inT = false;
  int phonetic = 0;
  const bool ok = pkg.streamXml(
      sheetPart, &budget,
      [&](QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
          const auto n = xml.name();
          if (n == QLatin1String("row")) {
            // Empty rows cost nothing to keep but time to read.
            if (++rowsRead > limits.maxRows) {
              if (error) *error = tooManyRows;
              return false;
            }
            int unused = 0;
            qint64 r = -1;
            parseRef(xml.attributes().value(QLatin1String("r")), &unused, &r);
            rowIndex = r >= 0 ? r : rowIndex + 1;
            nextColumn = 0;
          } else if (n == QLatin1String("c")) {
            // Empty (styled) cells are not kept either; reading them is bounded.
            if (++cellsRead > 4 * limits.maxCells) {
              if (error) *error = tooBig;
              return false;
            }
            qint64 unused = 0;
            const QXmlStreamAttributes attributes = xml.attributes();
            parseRef(attributes.value(QLatin1String("r")), &column, &unused);
            if (column < 0) column = nextColumn;
            const QStringView t = attributes.value(QLatin1String("t"));
            type = t.isEmpty() ? QString() : t.toString();
            bool styled = false;
            const int style = attributes.value(QLatin1String("s")).toInt(&styled);
            shown = styled && style >= 0 && style < styles.size() ? styles[style] : Shown::Number;
            value.clear();
            inlineText.clear();
            inCell = true;
          } else if (inCell && n == QLatin1String("v")) {
            inV = true;
          } else if (inCell && n == QLatin1String("t")) {
            inT = true;
          } else if (inCell && n == QLatin1String("rPh")) {
            ++phonetic;
          }
        } else if (xml.isEndElement()) {
          const auto n = xml.name();
          if (n == QLatin1String("v")) {
            inV = false;
          } else if (n == QLatin1String("t")) {
            inT = false;
          } else if (n == QLatin1String("rPh")) {
            --phonetic;
          } else if (n == QLatin1String("sheetData")) {
            return false;  // the rest of the part holds no cells
          } else if (n == QLatin1String("c") && inCell) {
            inCell = false;
            nextColumn = column + 1;
            QString text;
            if (type == QLatin1String("s")) {
              bool isIndex = false;
              const int index = value.trimmed().toInt(&isIndex);
              if (!isIndex || index < 0 || index >= shared.size()) {
                if (error) *error = damagedText();
                return false;
              }
              text = shared[index];  // its text was counted with the shared strings
            } else if (type == QLatin1String("inlineStr")) {
              text = inlineText;
            } else if (type == QLatin1String("b")) {
              text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
              text = value;
            } else {
              bool isNumber = false;
              const double number = value.trimmed().toDouble(&isNumber);
              // Dates are numbers that a date format shows as dates.
              if (isNumber && shown != Shown::Number) text = serialText(number, shown, date1904);
              if (text.isEmpty()) text = isNumber ? numberText(number) : value;
            }
            if (text.isEmpty()) return true;
            if (rowIndex < 0) rowIndex = 0;
            if (rowIndex >= limits.maxRows || column >= limits.maxColumns) {
              if (error) *error = tooManyRows;
              return false;
            }
            if (qint64(cells.size()) >= limits.maxCells || (type != QLatin1String("s") && overText(textCost(text)))) {
              if (error) *error = tooBig;
              return false;
            }
            cells.push_back({int(rowIndex), column, text});
          }
        } else if (xml.isCharacters()) {
          if (inV) value += xml.text();
          else if (inT && phonetic == 0) inlineText += xml.text();
          if (gatheringTooMuch(value.size() + inlineText.size())) {
            if (error) *error = tooBig;
            return false;
          }
        }
        return true;
      },
      error);
  if (!ok || !error->isEmpty()) return false;
  shared.clear();  // the cells share the texts they use
  return toGrid(&cells, out, error, limits);
}

}  // namespace

}  // namespace sa::sheet
