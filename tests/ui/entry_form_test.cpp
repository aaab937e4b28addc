// The shared pieces of the record entry windows: the field grid, the two text
// panes in one place, the line limit of a text box and the photo place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <vector>

#include "app/ui/entry_form.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/qt_test_app.h"

namespace sa::test {
namespace {

struct Cell {
  int row, column, span;
};

// Finds the widget's index in the layout and reads its position; the row span is read only because
// the call needs a place for it, and is dropped.
Cell cellOf(QGridLayout* grid, QWidget* w) {
  Cell c{};
  int rowSpan = 0;
  grid->getItemPosition(grid->indexOf(w), &c.row, &c.column, &rowSpan, &c.span);
  return c;
}

// Traced for the first case: two fields a row put boxes in columns 1 and 3 with captions in 0 and
// 2; fields 0 and 1 fill row 0, field 2 is alone in row 1, the wide field 3 takes row 2 spanning 3
// columns (caption column excluded), and fields 4 and 5 share row 3.
TEST(EntryForm, FieldsFillTheirRowsAndAWideFieldHasARowOfItsOwn) {
  qtApp();
  // Two a row with a wide field after a half-filled row, two a row with it
  // in the middle (the pupils' form), three a row with it last (the staff's).
  const struct {
    int perRow;
    std::vector<bool> wide;
    std::vector<Cell> boxes;
  } cases[] = {
      {2, {false, false, false, true, false, false}, {{0, 1, 1}, {0, 3, 1}, {1, 1, 1}, {2, 1, 3}, {3, 1, 1}, {3, 3, 1}}},
      {2, {false, false, true, false}, {{0, 1, 1}, {0, 3, 1}, {1, 1, 3}, {2, 1, 1}}},
      {3, {false, false, false, false, true}, {{0, 1, 1}, {0, 3, 1}, {0, 5, 1}, {1, 1, 1}, {2, 1, 5}}},
  };
  // Each case gets a fresh form, so the grid, boxes and captions of one case are destroyed with
  // its form before the next case starts.
  for (const auto& c : cases) {
    QWidget form;
    auto* grid = new QGridLayout(&form);
    std::vector<QLineEdit*> boxes;
    for (size_t i = 0; i < c.wide.size(); ++i) boxes.push_back(new QLineEdit(&form));
    QList<ui::CaptionedField> fields;
    // Every caption has the same text, so the check below finds the caption by its place, not by
    // its words.
    for (size_t i = 0; i < boxes.size(); ++i) fields.append({"名称", boxes[i], bool(c.wide[i])});
    ui::layOutFields(grid, &form, fields, c.perRow);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Cell got = cellOf(grid, boxes[i]);
      EXPECT_EQ(got.row, c.boxes[i].row) << c.perRow << " box " << i;
      EXPECT_EQ(got.column, c.boxes[i].column) << c.perRow << " box " << i;
      EXPECT_EQ(got.span, c.boxes[i].span) << c.perRow << " box " << i;
      // The caption stands just left of its box, aligned against it.
      auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(got.row, got.column - 1)->widget());
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->text(), QStringLiteral("名称"));
      EXPECT_EQ(caption->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    // Caption columns (even) must have stretch 0 and box columns (odd) stretch 1, so only the
    // boxes grow when the form widens; with three a row, columns 0 to 5 are checked.
    for (int col = 0; col < c.perRow * 2; ++col) EXPECT_EQ(grid->columnStretch(col), col % 2) << col;
  }
}

// The map gives a column width by column name; the box tied to a name the map lacks must keep its
// length limit unchanged.
TEST(EntryForm, BoxesAreLimitedToTheirColumnsAndUnknownColumnsLeaveThemAlone) {
  qtApp();
  QWidget form;
  auto* name = ui::lineField(&form, "姓名编辑框");
  auto* other = ui::lineField(&form, "其它编辑框");
  // Read before limiting, so the test does not depend on what QLineEdit's default limit is.
  const int unlimited = other->maxLength();
  ui::limitToColumns({{QStringLiteral("name"), 10}}, {{name, "name"}, {other, "nosuchcolumn"}});
  EXPECT_EQ(name->objectName(), QStringLiteral("姓名编辑框"));
  EXPECT_EQ(name->maxLength(), 10);
  EXPECT_EQ(other->maxLength(), unlimited);
  auto* button = ui::formButton(&form, "保存按钮", "保存");
  // A form button must not become the default by taking focus, so Enter in a box never presses it.
  EXPECT_FALSE(button->autoDefault());
}

class EntryTextPanes : public ::testing::Test {
 protected:
  void SetUp() override {
    qtApp();
    panes.build(&form, bar, {"标题", "提示", QStringLiteral("(最多14行)"), QStringLiteral("#777"), "甲钮", "甲文",
                             "乙钮", "乙文", "清除钮", "清除", "甲框", "乙框", QStringLiteral(" 甲："),
                             QStringLiteral(" 乙：")});
  }
  // Members are built in declaration order, so the application exists before the QWidget
  // constructor of the form below runs.
  QApplication& app = qtApp();  // before the widgets below
  QWidget form;
  QHBoxLayout* bar = new QHBoxLayout(&form);
  ui::TextPanes panes;
  // Records each message shown; unless an answer is scripted, a question counts as cancelled.
  ui::ScriptedPrompt prompt;
};

TEST_F(EntryTextPanes, TheShownTextIsMarkedAndTitledAndOnlyTheFirstHasTheHint) {
  EXPECT_EQ(panes.first->objectName(), QStringLiteral("甲框"));
  EXPECT_EQ(panes.firstButton->text(), QStringLiteral("● 甲文"));
  EXPECT_EQ(panes.secondButton->text(), QStringLiteral("乙文"));
  EXPECT_EQ(panes.title->text(), QStringLiteral(" 甲："));
  EXPECT_FALSE(panes.clearButton->autoDefault());
  // Switching to the second pane moves the ● mark and the title to it and hides the hint.
  panes.show(false);
  EXPECT_EQ(panes.shown(), panes.second);
  EXPECT_EQ(panes.firstButton->text(), QStringLiteral("甲文"));
  EXPECT_EQ(panes.secondButton->text(), QStringLiteral("● 乙文"));
  EXPECT_EQ(panes.title->text(), QStringLiteral(" 乙："));
  EXPECT_TRUE(panes.hint->isHidden());
  panes.show(true);
  EXPECT_EQ(panes.shown(), panes.first);
  EXPECT_FALSE(panes.hint->isHidden());
}

TEST_F(EntryTextPanes, ClearingAsksForTheShownTextOnlyAndKeepsItUnlessConfirmed) {
  // The text holds a placeholder, a quote, a backslash and a line break, so any rewriting of it
  // would show.
  const QString kept = QStringLiteral("%1 '\\ 第二行\n完");
  panes.first->setPlainText(kept);
  panes.clearShown(prompt, QStringLiteral("清甲？"), QStringLiteral("清乙？"));  // cancelled
  EXPECT_EQ(prompt.last().text, QStringLiteral("清甲？"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("询问"));
  EXPECT_EQ(panes.first->toPlainText(), kept);

  panes.show(false);
  // Forgets the first question, so the check below sees only what the empty second pane asks.
  prompt.clear();
  panes.clearShown(prompt, QStringLiteral("清甲？"), QStringLiteral("清乙？"));  // empty: nothing asked
  EXPECT_TRUE(prompt.shown().empty());
  panes.second->setPlainText(QStringLiteral("乙的内容"));
  prompt.answer(true);
  // With a yes scripted, only the shown second pane is cleared; the first keeps its text.
  panes.clearShown(prompt, QStringLiteral("清甲？"), QStringLiteral("清乙？"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("清乙？"));
  EXPECT_EQ(panes.second->toPlainText(), QString());
  EXPECT_EQ(panes.first->toPlainText(), kept);
}

TEST_F(EntryTextPanes, ATextCutToItsLimitIsToldOnceAndNotWhileTheWindowFillsIn) {
  bool busy = false;
  // For "1\n%1\n3\n4\n5" the split gives five lines, so the flag is set and "1\n%1\n3" is
  // returned.
  const auto threeLines = [](const QString& text, bool* cut) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    *cut = lines.size() > 3;
    return lines.mid(0, 3).join(QLatin1Char('\n'));
  };
  // The handler reads busy by reference, so setting it later in the test changes what the handler
  // does.
  QObject::connect(panes.first, &QPlainTextEdit::textChanged, [&] {
    ui::keepWithinLimit(panes.first, busy, threeLines, prompt, QStringLiteral("最多3行！"));
  });
  panes.first->setPlainText(QStringLiteral("1\n%1\n3\n4\n5"));
  EXPECT_EQ(panes.first->toPlainText(), QStringLiteral("1\n%1\n3"));
  // Putting back the cut text fires textChanged again, yet the message must appear once only.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("最多3行！")});
  EXPECT_FALSE(busy);
  // After the cut, the cursor stands at the end of the kept text.
  EXPECT_EQ(panes.first->textCursor().position(), panes.first->toPlainText().size());

  prompt.clear();
  busy = true;  // a stored record being shown is shown whole
  panes.first->setPlainText(QStringLiteral("1\n2\n3\n4"));
  EXPECT_EQ(panes.first->toPlainText(), QStringLiteral("1\n2\n3\n4"));
  EXPECT_TRUE(prompt.shown().empty());
}

// A 300×300 picture must come out 128×128 in a 132×168 box, square as it was; empty or undecodable
// bytes clear the picture and show the caption text instead.
TEST(EntryForm, ThePhotoPlaceFitsAPictureOrSaysItHasNone) {
  qtApp();
  QWidget form;
  QLabel* box = ui::photoBox(&form, "照片框", QSize(132, 168));
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  ui::showPhoto(box, png);
  EXPECT_EQ(box->pixmap().size(), QSize(128, 128));
  EXPECT_EQ(box->text(), QString());
  for (const QByteArray& none : {QByteArray(), QByteArray("not a picture")}) {
    ui::showPhoto(box, none);
    EXPECT_TRUE(box->pixmap().isNull());
    EXPECT_EQ(box->text(), QStringLiteral("照  片"));
  }
}

}  // namespace
}  // namespace sa::test
