#pragma once
// The tables an outside file may correct or fill, and for each the fields it
// offers: a caption the user sees and the column it stands for. Column names
// reach statements only from these maps (or from a table the server lists),
// never from the file.
#include <QString>
#include <QStringList>
#include <QVector>

namespace sa::periphery {

enum class TableKind { Pupils, Staff, ScoreSheet, Classes, AddressBook };

struct FieldChoice {
  QString caption;
  QString column;
};

// The kind of a fixed table by its name; score sheets are known by their
// register row instead.
bool fixedTableKind(const QString& table, TableKind* kind);

// The fields offered for a table of that kind. `subjects` holds the subject
// names of slots 1..20 of the reference class (empty slots are not offered);
// only score sheets and the class table use them.
QVector<FieldChoice> fieldMap(TableKind kind, const QStringList& subjects = {});

// The caption of the sex field; a column of values other than 男/女 is refused
// for it.
inline const QString& sexCaption() {
  static const QString c = QStringLiteral("性别");
  return c;
}

}  // namespace sa::periphery
