// The filters of the file dialogs: written as "描述|*.a;*.b" pairs, shown by
// Qt as "描述 (*.a *.b)", never with the patterns twice.
#include <gtest/gtest.h>

#include "app/ui/qt_prompt.h"

namespace sa::test {
namespace {

TEST(FileFilter, PatternsShowOnceAfterTheDescription) {
  const struct {
    const char* written;
    const char* shown;
  } cases[] = {
      {"EXCEL文件|*.xls;*.xlsx|所有文件|*.*", "EXCEL文件 (*.xls *.xlsx);;所有文件 (*.*)"},
      {"Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx", "Excel文件 (*.xls *.xlsx)"},
      {"图片文件（*.jpg;*.bmp）|*.jpg;*.bmp", "图片文件 (*.jpg *.bmp)"},
      {"说明(第一版)|*.txt", "说明(第一版) (*.txt)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::QtPrompt::qtFilter(QString::fromUtf8(c.written)), QString::fromUtf8(c.shown)) << c.written;
}

}  // namespace
}  // namespace sa::test
