/*
 * Holds the fixed names of the tables the installer's schema creates, in one static list built on
 * the first call and shared after that. registeredTables compares against it without regard to
 * case, so none of these names is ever dropped, only emptied.
 */
#include "app/maintenance/installed_tables.h"

namespace sa::maintenance {

const QStringList& installedTables() {
  static const QStringList t = {
      QStringLiteral("users"),      QStringLiteral("offices"),    QStringLiteral("record"),
      QStringLiteral("operatinglist"), QStringLiteral("db_version"), QStringLiteral("ftpserver"),
      QStringLiteral("学籍表"),     QStringLiteral("毕业表"),     QStringLiteral("转退表"),
      QStringLiteral("毕业时间表"), QStringLiteral("班级表"),     QStringLiteral("教员表"),
      QStringLiteral("退休表"),     QStringLiteral("调离表"),     QStringLiteral("教员记号表"),
      QStringLiteral("formula"),    QStringLiteral("登分表记录"), QStringLiteral("到学籍表"),
      QStringLiteral("试场表"),     QStringLiteral("总分统计法"), QStringLiteral("排序依据表"),
      QStringLiteral("最高分记录"), QStringLiteral("分析报表1"),  QStringLiteral("成绩单信息"),
      QStringLiteral("评语表"),     QStringLiteral("backup"),     QStringLiteral("分班表记录"),
      QStringLiteral("通讯录"),
  };
  return t;
}

}  // namespace sa::maintenance
