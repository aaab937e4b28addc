#pragma once
// The register of score sheets (登分表记录): reading its rows for the manage
// list and the sheet choosers, and resetting the flags that later steps set.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"

namespace sa::exams {

// One register row as the manage list shows it.
struct SheetRow {
  QString id;
  QString time;         // creation date text
  QString display;      // TableName
  QString table;        // TableEnglishName
  QString remark;       // ExtraInfo
  QString gradeId;      // level 1..6
  QString two;          // "0" ordinary, "2" combined, "1" part sheet
  bool visible = true;  // Operating 'yes'
  bool backedUp = false;
  QString backupTime;
  bool empty = true;
  bool imported = false;
  QString writingLevel;
  bool combined() const { return two == QLatin1String("2"); }
};

// The sheet's table and, for a combined sheet, its part sheets _a and _b.
QStringList sheetTables(const SheetRow& sheet);

// The manage list: every sheet but the part sheets, newest first, of one level
// when `level` is not empty. nullopt when the read fails.
std::optional<QVector<SheetRow>> readManageList(db::Connection& db, const QString& level = {});
// Register rows chosen by a filter written by the caller (values in it
// escaped), e.g. " where Operating='yes' order by ID desc".
std::optional<QVector<SheetRow>> readSheetsWhere(db::Connection& db, const QString& filter);
// One sheet by its table name.
std::optional<SheetRow> readSheet(db::Connection& db, const QString& table);

// The texts of the list's columns for a row: 是否隐藏, 学籍表, 备份情况, 是否空表.
QString visibilityText(const SheetRow& row);  // 显示 / 隐藏
QString importText(const SheetRow& row);      // 未导入 / 已导入
QString backupText(const SheetRow& row);      // 没备份 / 已备份
QString emptyText(const SheetRow& row);       // 空表 / 非空

// The choosers of sheets: pairs of a visible text and a hidden name,
// "select distinct `<a>`,`<b>` from <table> <filter>;". The filter is SQL
// written by the caller (values in it escaped).
struct NamePairs {
  bool ok = false;
  QStringList shown;
  QStringList hidden;
};
NamePairs readNamePairs(db::Connection& db, const QString& table, const QString& shownColumn,
                        const QString& hiddenColumn, const QString& filter);

// Sheets a level offers for score entry: ordinary and part sheets, newest first.
NamePairs readEntrySheets(db::Connection& db, const QString& level);

}  // namespace sa::exams
