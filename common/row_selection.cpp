/*
 * Filters and sorts the data rows of a Sheet in place, from two texts the user types. Both texts
 * first go through tokenize, which splits them into bare words, bracketed or back-quoted names,
 * quoted texts and operators. parseFilter turns the filter tokens into OR-groups of AND-ed
 * conditions, with column indexes looked up in the sheet headings. parseSort picks one column and
 * a direction. selectRows parses both texts before it touches any row, then keeps the rows that
 * meet the filter and stably sorts them with compareCells, the same comparison the conditions use.
 */
#include "common/row_selection.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <optional>

#include "common/gbk.h"

namespace sa::sheet {

namespace {

// ---- comparing cells --------------------------------------------------------

std::optional<double> number(const QString& text) {
  // A text counts as a number only when its trimmed text parses whole: "12 " gives 12, while "12a"
  // and a blank text give nothing.
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && !text.trimmed().isEmpty() ? std::optional<double>(value) : std::nullopt;
}

// Numbers by value, anything else in GBK byte order (which is pinyin order for
// the common characters, as staff expect names to be listed).
int compareCells(const QString& a, const QString& b) {
  const auto x = number(a), y = number(b);
  // Numbers are compared by value only when both sides parse: "10" against "9" gives 1, but "10"
  // against "9a" falls through to byte order and gives -1.
  if (x && y) return *x < *y ? -1 : *x > *y ? 1 : 0;
  const QByteArray p = gbk::encode(a), q = gbk::encode(b);
  const int c = std::memcmp(p.constData(), q.constData(), size_t(std::min(p.size(), q.size())));
  if (c != 0) return c < 0 ? -1 : 1;
  // When one text is a prefix of the other, the shorter one sorts first, so "ab" comes before
  // "abc".
  if (p.size() != q.size()) return p.size() < q.size() ? -1 : 1;
  // Characters outside GBK all encode as '?': tell them apart by code point.
  const int u = QString::compare(a, b);
  return u < 0 ? -1 : u > 0 ? 1 : 0;
}

// ---- the filter -------------------------------------------------------------

struct Token {
  enum Kind { Word, Name, Text, Op } kind;
  QString text;
};

// Returns false with the reason in `why` on an unclosed name, an unclosed quote or an unknown
// operator; tokens appended before the failure stay in the vector.
bool tokenize(const QString& s, QVector<Token>* tokens, QString* why) {
  const QString opChars = QStringLiteral("=<>!");
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
      const qsizetype end = s.indexOf(close, i + 1);
      if (end < 0) return fail(why, QStringLiteral("字段名缺少结束的“%1”").arg(close));
      tokens->append({Token::Name, s.mid(i + 1, end - i - 1)});
      i = end + 1;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      QString text;
      qsizetype j = i + 1;
      for (;; ++j) {
        if (j >= s.size()) return fail(why, QStringLiteral("文字缺少结束的引号"));
        if (s[j] == c) {
          // A doubled quote inside a quoted text stands for one quote, so 'it''s' yields it's.
          if (j + 1 < s.size() && s[j + 1] == c) {
            text += c;
            ++j;
            continue;
          }
          break;
        }
        text += s[j];
      }
      tokens->append({Token::Text, text});
      i = j + 1;
    } else if (c == QLatin1Char(',')) {
      tokens->append({Token::Op, QStringLiteral(",")});
      ++i;
    } else if (opChars.contains(c)) {
      QString op(c);
      // A following '=' or '>' is joined to the operator unless the first character is '=', so
      // "==" becomes two separate '=' tokens.
      if (i + 1 < s.size() && QStringLiteral("=>").contains(s[i + 1]) && c != QLatin1Char('='))
        op += s[i + 1];
      if (op == QLatin1String("!") || op == QLatin1String(">>")) return fail(why, QStringLiteral("不能识别的运算符“%1”").arg(op));
      tokens->append({Token::Op, op});
      i += op.size();
    } else {
      // Any other run of characters, up to a space, operator, quote, bracket or comma, is a bare
      // word: keywords, unbracketed column names and unquoted values such as 85 all arrive here.
      qsizetype j = i;
      while (j < s.size() && !s[j].isSpace() && !opChars.contains(s[j]) && s[j] != QLatin1Char('\'') &&
             s[j] != QLatin1Char('"') && s[j] != QLatin1Char('[') && s[j] != QLatin1Char('`') && s[j] != QLatin1Char(','))
        ++j;
      tokens->append({Token::Word, s.mid(i, j - i)});
      i = j;
    }
  }
  return true;
}

bool isKeyword(const Token& t, const char* word) {
  return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Headings match without regard to case, and when two headings are equal the first one wins.
int columnOf(const QStringList& headings, const QString& name) {
  for (int i = 0; i < headings.size(); ++i)
    if (headings[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

struct Condition {
  int column = -1;
  QString op;  // = <> < <= > >= LIKE
  QString value;
  QRegularExpression pattern;  // for LIKE

  bool holds(const QString& cell) const {
    if (op == QLatin1String("LIKE")) return pattern.match(cell).hasMatch();
    // An empty cell of a number column is no value (NULL): no comparison
    // with a number holds for it.
    if (cell.trimmed().isEmpty() && number(value)) return false;
    const int c = compareCells(cell, value);
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String("<=")) return c <= 0;
    if (op == QLatin1String(">")) return c > 0;
    return c >= 0;
  }
};

// Each wildcard becomes a regex piece and every other character is escaped, and the pattern is
// anchored at both ends. So 'Wang*' matches "wang li" but not "Mr Wang", and '*' and '%' mean the
// same.
QRegularExpression likePattern(const QString& value) {
  QString re;
  for (const QChar c : value) {
    if (c == QLatin1Char('*') || c == QLatin1Char('%'))
      re += QLatin1String(".*");
    else if (c == QLatin1Char('?') || c == QLatin1Char('_'))
      re += QLatin1Char('.');
    else
      re += QRegularExpression::escape(QString(c));
  }
  return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::CaseInsensitiveOption |
                                                                         QRegularExpression::DotMatchesEverythingOption);
}

// Alternatives (OR) of conjunctions (AND).
using Filter = QVector<QVector<Condition>>;

// Reads the tokens as field, operator, value triples. OR opens a new group and AND adds to the
// last one, which makes AND bind first: a=1 OR b=2 AND c=3 gives the groups [a=1] and [b=2, c=3].
bool parseFilter(const QString& text, const QStringList& headings, Filter* filter, QString* error) {
  QString why;
  QVector<Token> t;
  auto bad = [&](const QString& reason) {
    return fail(error, QStringLiteral("筛选条件“%1”不能识别：%2。").arg(text.trimmed(), reason));
  };
  if (!tokenize(text, &t, &why)) return bad(why);
  qsizetype i = 0;
  // A leading WHERE is skipped; a text that is only WHERE is refused for having no condition.
  if (!t.isEmpty() && isKeyword(t[0], "where")) ++i;
  if (i >= t.size()) return bad(QStringLiteral("缺少条件"));
  filter->append(QVector<Condition>());
  while (i < t.size()) {
    if (t[i].kind != Token::Word && t[i].kind != Token::Name) return bad(QStringLiteral("条件应以字段名开头"));
    Condition c;
    c.column = columnOf(headings, t[i].text);
    if (c.column < 0) return bad(QStringLiteral("没有字段“%1”").arg(t[i].text));
    if (++i >= t.size()) return bad(QStringLiteral("字段“%1”后缺少比较运算符").arg(headings[c.column]));
    // "!=" is stored as "<>" so that holds needs only one spelling; a comma token is not accepted
    // as an operator.
    if (t[i].kind == Token::Op && t[i].text != QLatin1String(","))
      c.op = t[i].text == QLatin1String("!=") ? QStringLiteral("<>") : t[i].text;
    else if (isKeyword(t[i], "like"))
      c.op = QStringLiteral("LIKE");
    else
      return bad(QStringLiteral("字段“%1”后缺少比较运算符").arg(headings[c.column]));
    // The value must be quoted text or a bare word; a bracketed name is refused here, so a
    // condition never compares two columns.
    if (++i >= t.size() || (t[i].kind != Token::Text && t[i].kind != Token::Word))
      return bad(QStringLiteral("运算符“%1”后缺少值").arg(c.op));
    c.value = t[i].text;
    if (c.op == QLatin1String("LIKE")) c.pattern = likePattern(c.value);
    filter->last().append(c);
    // A condition may end the text, but a trailing AND or OR is refused below.
    if (++i >= t.size()) break;
    if (isKeyword(t[i], "or"))
      filter->append(QVector<Condition>());
    else if (!isKeyword(t[i], "and"))
      return bad(QStringLiteral("条件之间应以AND或OR连接"));
    if (++i >= t.size()) return bad(QStringLiteral("AND或OR后缺少条件"));
  }
  return true;
}

// A row passes when every condition of at least one group holds; an index past the end of the row
// reads as an empty cell through value().
bool meets(const Filter& filter, const QStringList& row) {
  for (const QVector<Condition>& all : filter) {
    bool ok = true;
    for (const Condition& c : all) ok = ok && c.holds(row.value(c.column));
    if (ok) return true;
  }
  return false;
}

// Accepts one column, optionally after ORDER BY and before ASC or DESC; anything more is refused,
// so "score desc, name" fails.
bool parseSort(const QString& text, const QStringList& headings, int* column, bool* descending, QString* error) {
  QString why;
  QVector<Token> t;
  auto bad = [&](const QString& reason) {
    return fail(error, QStringLiteral("排序条件“%1”不能识别：%2。").arg(text.trimmed(), reason));
  };
  if (!tokenize(text, &t, &why)) return bad(why);
  qsizetype i = 0;
  if (t.size() >= 2 && isKeyword(t[0], "order") && isKeyword(t[1], "by")) i = 2;
  if (i >= t.size() || (t[i].kind != Token::Word && t[i].kind != Token::Name)) return bad(QStringLiteral("缺少字段名"));
  *column = columnOf(headings, t[i].text);
  if (*column < 0) return bad(QStringLiteral("没有字段“%1”").arg(t[i].text));
  *descending = false;
  if (++i < t.size()) {
    if (isKeyword(t[i], "desc"))
      *descending = true;
    else if (!isKeyword(t[i], "asc"))
      return bad(QStringLiteral("字段名后只能是ASC或DESC"));
    if (++i < t.size()) return bad(QStringLiteral("只能按一个字段排序"));
  }
  return true;
}

}  // namespace

// A blank filter or sort skips that step; a text that cannot be parsed returns before any row is
// moved.
bool selectRows(Sheet* sheet, const QString& filter, const QString& sort, QString* error) {
  Filter conditions;
  if (!filter.trimmed().isEmpty() && !parseFilter(filter, sheet->headings, &conditions, error)) return false;
  int column = -1;
  bool descending = false;
  if (!sort.trimmed().isEmpty() && !parseSort(sort, sheet->headings, &column, &descending, error)) return false;
  if (!conditions.isEmpty()) {
    QVector<QStringList> kept;
    for (QStringList& row : sheet->rows)
      if (meets(conditions, row)) kept.append(std::move(row));
    sheet->rows = std::move(kept);
  }
  if (column >= 0)
    std::stable_sort(sheet->rows.begin(), sheet->rows.end(), [&](const QStringList& a, const QStringList& b) {
      const int c = compareCells(a.value(column), b.value(column));
      return descending ? c > 0 : c < 0;
    });
  return true;
}

}  // namespace sa::sheet
