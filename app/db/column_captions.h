#pragma once
// Columns made from spreadsheet headings. The heading is the caption the user
// sees in lists, choosers and exports; the column name is what statements
// use. Some headings cannot be names: on the gbk connection the server takes
// the byte 0x60 that ends a two-byte character (誤, 違, 靈 …) for a backquote
// and drops the byte after it, and a NUL ends the statement. Such columns are
// named by position instead, and the heading is kept as the column's COMMENT,
// from which every workstation reads it back.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"

namespace sa::db {

struct CaptionedColumn {
  QString name;     // in statements
  QString caption;  // on screen and in exported headings
};

// Column names and their captions, in table order.
class ColumnCaptions {
 public:
  ColumnCaptions() = default;
  explicit ColumnCaptions(QVector<CaptionedColumn> columns) : columns_(std::move(columns)) {}

  const QVector<CaptionedColumn>& columns() const { return columns_; }
  QStringList names() const;
  QStringList captions() const;
  int size() const { return int(columns_.size()); }
  bool isEmpty() const { return columns_.isEmpty(); }
  // The caption of a column name (case ignored, as the server compares
  // names); the name itself when it is not one of these columns.
  QString caption(const QString& name) const;
  // The column shown under a caption, the first when captions repeat; empty
  // when none is.
  QString name(const QString& caption) const;
  // Without the columns named in `names` (case ignored).
  ColumnCaptions without(const QStringList& names) const;

 private:
  QVector<CaptionedColumn> columns_;
};

// True when `name` reaches the server between backquotes and comes back
// exactly: not empty, at most 64 characters, no control characters, no
// trailing space, every character in GBK and none whose GBK bytes end in 0x60.
bool keepsAsColumnName(const QString& name);

// For working tables only this connection reads: a heading of plain ASCII
// letters and digits is its own name, any other heading is named "c<n>" by its
// position n (1-based). Names are distinct (case ignored) and never one of
// `reserved`. An empty heading gets the caption "列<n>"; other captions are the
// headings exactly.
ColumnCaptions positionalColumns(const QStringList& headings, const QStringList& reserved);

// For tables other workstations read by column name: the heading is its own
// name wherever keepsAsColumnName() allows, as such tables have always been
// named; only the others are named by position as above. The caller refuses
// empty, repeated and reserved headings first.
ColumnCaptions headingColumns(const QStringList& headings, const QStringList& reserved);

// " COMMENT '<caption>'" to follow a column's type in its definition when the
// caption differs from the name; empty otherwise.
QString captionClause(const Connection& db, const CaptionedColumn& column);

// A table's columns in order with their captions (the COMMENT, else the
// name); nullopt when the table cannot be read. Temporary tables included.
std::optional<ColumnCaptions> readColumnCaptions(Connection& db, const QString& table);

}  // namespace sa::db
