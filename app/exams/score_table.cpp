/*
 * Builds the CREATE TABLE text of a score sheet and creates or drops sheets in bulk. A sheet has
 * seven identity columns, 20 Subject and 10 Total score slots, then rank, class and identity
 * columns and the join indexes. createScoreTables() runs the definition for each name and, when
 * one fails, uses dropTables() to remove those it had made.
 */
#include "app/exams/score_table.h"

namespace sa::exams {

QStringList slotColumns(const QString& prefix, int count) {
  QStringList out;
  // Numbers start at 1: slotColumns("Total", 3) gives Total1, Total2, Total3, and a count of 0
  // gives an empty list.
  for (int i = 1; i <= count; ++i) out << prefix + QString::number(i);
  return out;
}

QString scoreTableDefinition(const QString& table) {
  QStringList columns = {
      QStringLiteral("`ID` bigint(20) NOT NULL AUTO_INCREMENT"),
      QStringLiteral("`PersonalCode` bigint(10) DEFAULT 0"),
      QStringLiteral("`name` varchar(30) DEFAULT NULL"),
      QStringLiteral("`class` char(20) DEFAULT NULL"),
      QStringLiteral("`ExamCode` varchar(20) DEFAULT NULL"),
      QStringLiteral("`DeskNo` mediumint(10) DEFAULT NULL"),
      QStringLiteral("`ExamRoom` varchar(30) DEFAULT NULL"),
  };
  // A decimal(4,1) column holds scores from -999.9 to 999.9.
  for (const QString& c : slotColumns()) columns << QStringLiteral("`%1` decimal(4,1) DEFAULT '0'").arg(c);
  for (const QString& c : slotColumns(QStringLiteral("Total"), kTotalSlots))
    columns << QStringLiteral("`%1` decimal(4,1) DEFAULT '0'").arg(c);
  columns << QStringLiteral("`LastPlace` smallint(10) DEFAULT NULL") << QStringLiteral("`ClassID` tinyint(3) DEFAULT '0'")
          << QStringLiteral("`GradeID` tinyint(3) DEFAULT '0'") << QStringLiteral("`IDcardNo` varchar(20) DEFAULT '0'")
          << QStringLiteral("`TypeOfClass` varchar(30) DEFAULT '无分类'")
          << QStringLiteral("`ClassPlace` smallint(5) DEFAULT NULL") << QStringLiteral("`GradePlace` smallint(5) DEFAULT NULL")
          << QStringLiteral("`OtherInfo` varchar(40) DEFAULT ''") << QStringLiteral("PRIMARY KEY (`ID`)")
          // Merging, importing and checking join on these; without them each
          // took 10 to 65 s on a 5,000-candidate sheet.
          << QStringLiteral("KEY `ExamCode` (`ExamCode`)") << QStringLiteral("KEY `PersonalCode` (`PersonalCode`)")
          << QStringLiteral("KEY `IDcardNo` (`IDcardNo`)") << QStringLiteral("KEY `name` (`name`)")
          << QStringLiteral("KEY `class` (`class`)") << QStringLiteral("KEY `Group` (`GradeID`,`TypeOfClass`)");
  return QStringLiteral("CREATE TABLE %1 (\n  %2\n) ENGINE=InnoDB AUTO_INCREMENT=1382 DEFAULT CHARSET=utf8")
      .arg(db::quoteName(table), columns.join(QStringLiteral(",\n  ")));
}

bool createScoreTables(db::Connection& db, const QStringList& tables) {
  QStringList made;
  for (const QString& t : tables) {
    // Only tables this call created are dropped. If the third of {X, XA, XB} fails, XA and X are
    // dropped, and a table that failed because it already existed is left alone.
    if (!db.execute(scoreTableDefinition(t))) {
      dropTables(db, made);
      return false;
    }
    made << t;
  }
  return true;
}

void dropTables(db::Connection& db, const QStringList& tables) {
  // With IF EXISTS and the results left unchecked, no failure is reported.
  for (const QString& t : tables) db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteName(t)));
}

}  // namespace sa::exams
