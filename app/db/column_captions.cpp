/*
 * Builds name and caption pairs for spreadsheet columns and reads them back from the server.
 * assign names each heading in two passes: headings its predicate accepts keep themselves, and the
 * rest take position names that avoid every name already taken. positionalColumns passes the
 * plain-ASCII test, and headingColumns passes keepsAsColumnName. ColumnCaptions looks up both
 * ways: names ignore case, captions match exactly. captionClause stores a differing caption as the
 * column COMMENT, and readColumnCaptions recovers it.
 */
#include "app/db/column_captions.h"

#include <QSet>

#include "common/gbk.h"

namespace sa::db {

namespace {

constexpr int kMaxNameLength = 64;

bool plainAscii(const QString& text) {
  // Sixty-four characters is MySQL's limit for a column name.
  if (text.isEmpty() || text.size() > kMaxNameLength) return false;
  for (const QChar c : text)
    if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
          (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
      return false;
  return true;
}

// Kept names first, so a heading that is its own name never loses it to a
// position; the other headings then take "c<n>", or "c<n>_<k>" when a kept
// heading already is "c<n>".
ColumnCaptions assign(const QStringList& headings, const QStringList& reserved, bool (*keeps)(const QString&)) {
  QSet<QString> taken;
  // Reserved names are lower-cased, so reserving "ID" also blocks "id" and "Id".
  for (const QString& r : reserved) taken.insert(r.toLower());
  QVector<CaptionedColumn> out(headings.size());
  for (int i = 0; i < headings.size(); ++i) {
    const QString& h = headings[i];
    // Only the first of repeated headings keeps its name; later copies fall to the position pass.
    if (keeps(h) && !taken.contains(h.toLower())) {
      out[i] = {h, h};
      taken.insert(h.toLower());
    }
  }
  for (int i = 0; i < headings.size(); ++i) {
    if (!out[i].name.isEmpty()) continue;
    const QString base = QStringLiteral("c%1").arg(i + 1);
    QString name = base;
    // Example: with headings "c2" and "总分", the first pass keeps "c2". Position 2 then finds base
    // "c2" taken and tries k=2, giving "c2_2".
    for (int k = 2; taken.contains(name.toLower()); ++k) name = base + QStringLiteral("_%1").arg(k);
    taken.insert(name.toLower());
    out[i] = {name, headings[i].isEmpty() ? QStringLiteral("列%1").arg(i + 1) : headings[i]};
  }
  return ColumnCaptions(out);
}

}  // namespace

QStringList ColumnCaptions::names() const {
  QStringList out;
  for (const CaptionedColumn& c : columns_) out << c.name;
  return out;
}

QStringList ColumnCaptions::captions() const {
  QStringList out;
  for (const CaptionedColumn& c : columns_) out << c.caption;
  return out;
}

QString ColumnCaptions::caption(const QString& name) const {
  for (const CaptionedColumn& c : columns_)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.caption;
  // An unknown name comes back as itself, so callers always have something to display.
  return name;
}

QString ColumnCaptions::name(const QString& caption) const {
  for (const CaptionedColumn& c : columns_)
    if (c.caption == caption) return c.name;
  return {};
}

ColumnCaptions ColumnCaptions::without(const QStringList& names) const {
  QVector<CaptionedColumn> out;
  for (const CaptionedColumn& c : columns_)
    if (!names.contains(c.name, Qt::CaseInsensitive)) out.push_back(c);
  return ColumnCaptions(out);
}

bool keepsAsColumnName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxNameLength || name.endsWith(QLatin1Char(' '))) return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  // A character GBK cannot encode would not come back from the server as sent.
  if (!gbk::unencodable(name).isEmpty()) return false;
  const QByteArray bytes = gbk::encode(name);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Bytes below 0x81 are single characters; any other byte is a lead byte that pairs with the
    // next, and a backquote as that second byte rules the name out.
    if (quint8(bytes[i]) < 0x81) continue;
    if (i + 1 < bytes.size() && bytes[i + 1] == '`') return false;
    ++i;  // the trail byte of a two-byte character
  }
  return true;
}

ColumnCaptions positionalColumns(const QStringList& headings, const QStringList& reserved) {
  return assign(headings, reserved, plainAscii);
}

ColumnCaptions headingColumns(const QStringList& headings, const QStringList& reserved) {
  return assign(headings, reserved, keepsAsColumnName);
}

QString captionClause(const Connection& db, const CaptionedColumn& column) {
  // No COMMENT when caption and name match, so readColumnCaptions falls back to the name and gets
  // the same caption.
  if (column.caption == column.name) return {};
  return QStringLiteral(" COMMENT ") + db.quoted(column.caption);
}

std::optional<ColumnCaptions> readColumnCaptions(Connection& db, const QString& table) {
  // The FULL form adds the Comment column, and rows come in table order.
  Result r = db.query(QStringLiteral("show full columns from %1;").arg(quoteName(table)));
  if (!r) return std::nullopt;
  QVector<CaptionedColumn> out;
  while (r.next()) {
    const QString name = r.value(QStringLiteral("Field"));
    const QString comment = r.value(QStringLiteral("Comment"));
    out.push_back({name, comment.isEmpty() ? name : comment});
  }
  return ColumnCaptions(out);
}

}  // namespace sa::db
