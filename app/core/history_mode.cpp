/*
 * Holds the fixed list of operation captions that a past year's read-only copy must not run, built
 * once and handed out by reference to whatever hides menu items or refuses the operation.
 */
#include "app/core/history_mode.h"

namespace sa::core {

// Returns the same list object on every call, and the reference stays valid for the program's
// life, so callers may keep it.
const QStringList& historyHiddenOperations() {
  // A function-local static is built on the first call only, and C++ runs that construction once
  // even if two threads call at the same time; the grouping comments inside only organise one flat
  // list.
  static const QStringList ops = {
      // system
      QStringLiteral("校务设置"), QStringLiteral("管理设置"), QStringLiteral("高级管理员设置"),
      QStringLiteral("高级管理员资料修改"), QStringLiteral("普通管理员资料修改"), QStringLiteral("教员权限批量设置"),
      QStringLiteral("学校处室设置"), QStringLiteral("FTP服务器设置"), QStringLiteral("记录开关"),
      QStringLiteral("重新登录"), QStringLiteral("修改密码"), QStringLiteral("通用班级毕业升级"),
      QStringLiteral("自设班级毕业升级"), QStringLiteral("系统数据管理"), QStringLiteral("系统数据库察看"),
      QStringLiteral("系统数据维护"), QStringLiteral("系统数据初始化"), QStringLiteral("外部数据导入"),
      QStringLiteral("导入EXCEL数据"), QStringLiteral("导入DBF数据"), QStringLiteral("导入ACCESS数据"),
      // examinations
      QStringLiteral("科目总分设置"), QStringLiteral("排序依据管理"), QStringLiteral("排序依据"),
      QStringLiteral("学科小计"), QStringLiteral("管理总分规则"), QStringLiteral("设置总分规则"),
      QStringLiteral("学科折算"), QStringLiteral("设置总分名称"), QStringLiteral("试场安排"),
      QStringLiteral("考试场地管理"), QStringLiteral("登分表管理"), QStringLiteral("生成登分表"),
      QStringLiteral("新生电脑分班"), QStringLiteral("设置个人识别码"), QStringLiteral("标准成绩转换"),
      QStringLiteral("EXCEL与系统数据校准"), QStringLiteral("登分表取高分成绩"), QStringLiteral("表格同步"),
      QStringLiteral("根据班级名称"), QStringLiteral("根据班级级段号"),
      // pupils and staff
      QStringLiteral("设置科目数量"), QStringLiteral("添加学生资料"), QStringLiteral("修改学生资料"),
      QStringLiteral("删除学生资料"), QStringLiteral("批量导入照片"), QStringLiteral("调整学生班级"),
      QStringLiteral("学生转学退学"), QStringLiteral("删除学生"), QStringLiteral("离校学生复学"),
      QStringLiteral("添加教员档案"), QStringLiteral("修改教员档案"), QStringLiteral("删除教员档案"),
      QStringLiteral("教员退休操作"), QStringLiteral("教员调离操作"),
      // assessment
      QStringLiteral("智能评语录入"), QStringLiteral("成绩单设置"), QStringLiteral("远程登分系统"),
      QStringLiteral("删除本地表"),
  };
  return ops;
}

}  // namespace sa::core
