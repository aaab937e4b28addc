// Printing and exporting what a list shows: the grid taken from a table or
// tree view as the user sees it, its pages (title, heading row, page number
// and print date on each, the counts line at the end), and the workbook.
#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtPrintSupport/QPrinter>

#include "app/ui/scripted_prompt.h"
#include "app/ui/view_grid.h"
#include "common/date_text.h"
#include "common/spreadsheet_reader.h"
#include "tests/support/qt_test_app.h"

namespace sa::ui {
namespace {

// A paint device that keeps the texts drawn on it, with their point sizes.
class TextRecorder : public QPaintEngine {
 public:
  // The point size is that of the painter's font when the text was drawn.
  struct Text {
    QString text;
    double pointSize;
  };
  // Claiming every feature keeps QPainter from emulating any, so each text arrives whole at
  // drawTextItem.
  TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // The font is kept from each state change that marks it dirty, so the size recorded with a text
  // is the one in effect when it was drawn.
  void updateState(const QPaintEngineState& changed) override {
    if (changed.state() & QPaintEngine::DirtyFont) font_ = changed.font();
  }
  // Shapes, lines and pictures are dropped; only texts are kept.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawPath(const QPainterPath&) override {}
  void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back({item.text(), font_.pointSizeF()}); }
  Type type() const override { return QPaintEngine::User; }

  std::vector<Text> texts;

 private:
  QFont font_;
};

class RecordingPage : public QPaintDevice {
 public:
  // A4 landscape at 300 dpi, less a margin.
  static constexpr int kWidth = 3300, kHeight = 2300;
  // The engine is mutable because this override is const yet must hand out a writable engine.
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return kWidth;
      case PdmHeight: return kHeight;
      // 254/3000 is millimetres per dot at 300 dpi: 3300 dots give 279 mm and 2300 give 194 mm
      // after integer division.
      case PdmWidthMM: return kWidth * 254 / 3000;
      case PdmHeightMM: return kHeight * 254 / 3000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 300;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      // The scaled ratio is reported as the scale factor itself, which stands for a ratio of 1.
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }
  // The texts of one page, in drawing order, each whole.
  QStringList paint(const GridPages& pages, int page) {
    // Cleared first, so the list holds only the texts of the page asked for.
    engine.texts.clear();
    QPainter painter(this);
    pages.paint(painter, page);
    // Ends painting before the texts are read, so everything drawn is recorded.
    painter.end();
    QStringList out;
    for (const auto& t : engine.texts) out << t.text;
    return out;
  }
  mutable TextRecorder engine;
};

// Student numbers are zero-padded to three digits (row 7 gives "2024007") and every row has the
// same address.
TextGrid roster(int rows, const QString& address = QStringLiteral("人民路1号")) {
  TextGrid grid;
  grid.title = QStringLiteral("实验中学初一(1)班学生花名册");
  grid.headings = QStringList{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("家庭住址")};
  for (int r = 1; r <= rows; ++r)
    grid.rows << QStringList{QStringLiteral("2024%1").arg(r, 3, 10, QLatin1Char('0')), QStringLiteral("学生%1").arg(r),
                             address};
  grid.footer = QStringLiteral("班主任：刘老师 共%1人").arg(rows);
  return grid;
}

// Zero rows still make one page; otherwise the count is rows divided by rows a page, rounded up,
// and 95 or more rows must need more than one page.
TEST(GridPages, EveryPageCarriesTitleHeadingsAndItsNumberAndEveryRowIsPrintedOnce) {
  test::qtApp();
  const QString date = QStringLiteral("打印日期：") + dateText(QDate::currentDate());
  for (int rows : {0, 1, 30, 95, 240}) {
    SCOPED_TRACE(rows);
    const TextGrid grid = roster(rows);
    RecordingPage device;
    const GridPages pages(grid, &device, QSize(RecordingPage::kWidth, RecordingPage::kHeight));
    EXPECT_EQ(pages.count(), qMax(1, (rows + pages.rowsPerPage() - 1) / pages.rowsPerPage()));
    if (rows >= 95) {
      EXPECT_GT(pages.count(), 1);
    }
    QStringList printedRows;
    for (int p = 0; p < pages.count(); ++p) {
      const QStringList texts = device.paint(pages, p);
      // Each page starts with the title and then the three headings in order.
      EXPECT_EQ(texts.value(0), grid.title);
      EXPECT_EQ(texts.mid(1, 3), grid.headings);
      EXPECT_TRUE(texts.contains(pageNumberText(p + 1, pages.count()))) << texts.join('|').toStdString();
      EXPECT_TRUE(texts.contains(date));
      // The counts line appears on the last page only.
      EXPECT_EQ(texts.contains(grid.footer), p == pages.count() - 1);
      // The names all start with 学生, so collecting them over all pages shows every row printed
      // once and in order.
      for (const QString& t : texts)
        if (t.startsWith(QStringLiteral("学生"))) printedRows << t;
    }
    QStringList expected;
    for (const QStringList& r : grid.rows) expected << r[1];
    EXPECT_EQ(printedRows, expected);
  }
  EXPECT_EQ(pageNumberText(2, 3), QStringLiteral("第 2 页 共 3 页"));
}

// A 400-character address must not push the font of the other cells below 8 points.
TEST(GridPages, OneVeryLongTextDoesNotShrinkTheWholeList) {
  test::qtApp();
  const TextGrid grid = roster(3, QString(400, QChar(0x8def)));  // 400 × 路
  RecordingPage device;
  const GridPages pages(grid, &device, QSize(RecordingPage::kWidth, RecordingPage::kHeight));
  device.paint(pages, 0);
  bool found = false;
  for (const auto& t : device.engine.texts)
    if (t.text == QStringLiteral("学生1")) {
      found = true;
      EXPECT_GE(t.pointSize, 8.0);
    }
  EXPECT_TRUE(found);
}

TEST(GridPages, PrintsEveryPageToAPdfAndAPageLooksRight) {
  test::qtApp();
  QTemporaryDir dir;
  const TextGrid grid = roster(120);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setOutputFileName(dir.filePath("roster.pdf"));
  const int printed = printTextGrid(&printer, grid);
  EXPECT_GT(printed, 1);
  QFile pdf(dir.filePath("roster.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // "/Type /Page" also matches inside "/Type /Pages", so the page tree entries are subtracted to
  // count the printed pages.
  EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), printed);

  // The first page as a picture, for a look (SA_SCREENSHOT_DIR).
  const QString shots = qEnvironmentVariable("SA_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    // The 96-dpi page less a 38-pixel margin on each side leaves 76 pixels off each dimension for
    // the grid.
    QImage page(1123, 794, QImage::Format_RGB32);  // A4 landscape at 96 dpi
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.translate(38, 38);
    const GridPages pages(grid, &page, page.size() - QSize(76, 76));
    pages.paint(painter, pages.count() - 1);
    painter.end();
    QDir().mkpath(shots);
    page.save(QDir(shots).filePath("printed_roster_last_page.png"));
  }
}

TEST(TextGridOfView, TakesTheColumnsAndRowsAsShown) {
  test::qtApp();
  QTableWidget table(3, 4);
  table.setHorizontalHeaderLabels({"序号", "姓名", "内部", "电话"});
  const char* cells[3][4] = {{"1", "甲", "x", "007"}, {"2", "乙", "y", "13800138000"}, {"3", "丙", "z", "%1 '\\"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) table.setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
  table.setColumnHidden(2, true);
  // Moving logical section 3 to visual place 0 puts 电话 first, and the grid must follow that order
  // rather than the model's.
  table.horizontalHeader()->moveSection(3, 0);  // the user dragged 电话 to the front
  table.setRowHidden(1, true);

  // The hidden 内部 column and the hidden second row must both be left out.
  const TextGrid grid = textGridOfView(table, QStringLiteral("标题"), QStringLiteral("共2人"));
  EXPECT_EQ(grid.title, QStringLiteral("标题"));
  EXPECT_EQ(grid.footer, QStringLiteral("共2人"));
  EXPECT_EQ(grid.headings, (QStringList{"电话", "序号", "姓名"}));
  EXPECT_EQ(grid.rows, (QVector<QStringList>{{"007", "1", "甲"}, {"%1 '\\", "3", "丙"}}));

  QTreeWidget tree;
  tree.setHeaderLabels({"班级", "平均分"});
  tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"初一(1)班", "88.5"}));
  tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"初一(2)班", "90"}));
  tree.setRowHidden(0, tree.rootIndex(), true);
  const TextGrid fromTree = textGridOfView(tree, QString());
  EXPECT_EQ(fromTree.headings, (QStringList{"班级", "平均分"}));
  EXPECT_EQ(fromTree.rows, (QVector<QStringList>{{"初一(2)班", "90"}}));
}

// A model that hands its rows out fifty at a time, as the view scrolls.
class SteppedModel : public QAbstractTableModel {
 public:
  // No rows are loaded at first; the view must ask for more to see any.
  explicit SteppedModel(int total) : total_(total) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : loaded_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
  }
  QVariant headerData(int, Qt::Orientation o, int role) const override {
    return role == Qt::DisplayRole && o == Qt::Horizontal ? QVariant(QStringLiteral("序号")) : QVariant();
  }
  bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && loaded_ < total_; }
  void fetchMore(const QModelIndex& parent) override {
    if (parent.isValid()) return;
    // At most fifty rows come at a time: 180 rows arrive as 50, 50, 50 and 30.
    const int more = qMin(50, total_ - loaded_);
    beginInsertRows({}, loaded_, loaded_ + more - 1);
    loaded_ += more;
    endInsertRows();
  }

 private:
  int total_;
  int loaded_ = 0;
};

// The view alone has loaded none of the rows, so taking the grid must keep fetching while the
// model can give more, up to row "180".
TEST(TextGridOfView, AModelThatLoadsInStepsGivesAllItsRows) {
  test::qtApp();
  SteppedModel model(180);
  QTableView view;
  view.setModel(&model);
  const TextGrid grid = textGridOfView(view, QString());
  ASSERT_EQ(grid.rows.size(), 180);
  EXPECT_EQ(grid.rows.last(), QStringList{"180"});
}

// The titles include characters a worksheet name cannot hold, quotes at both ends, an empty title
// and sixty characters, more than the 31 a sheet name allows; each export must still succeed and
// read back unchanged.
TEST(ExportTextGrid, WritesWhatIsShownExactlyAndSaysWhere) {
  test::qtApp();
  QTemporaryDir dir;
  TextGrid grid;
  grid.headings = QStringList{"学号", "姓名", "备注"};
  // Leading zeros, long digit runs, quotes and backslashes, "%1", GBK
  // characters with a 0x5C second byte and characters GBK cannot hold.
  grid.rows = {{"007", "許運", "O'Brien \"x\" C:\\files %1"},
               {"13800138000", "表功", "€ 😀 ㈠"},
               {"2024001", "", "  前后空格  "}};
  // Titles that are no valid worksheet names.
  for (const QString& title : {QStringLiteral("实验中学[初一]/花名册:*?"), QStringLiteral("'引号'"), QString(),
                               QString(60, QChar(0x540d))}) {
    SCOPED_TRACE(title.toStdString());
    grid.title = title;
    ScriptedPrompt prompt;
    // An .xls name is chosen, yet the file is written with the .xlsx suffix, as the checks below
    // require.
    prompt.choose(dir.filePath("名单.xls"));
    ASSERT_TRUE(exportTextGrid(prompt, grid, dir.path()));
    EXPECT_EQ(prompt.lastSuffix(), QStringLiteral("xlsx"));
    EXPECT_EQ(prompt.lastFilter(), QStringLiteral("Excel 工作簿|*.xlsx"));
    const QString written = dir.filePath("名单.xlsx");
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("已导出到：\r\n") + written});
    sheet::Sheet back;
    QString error;
    ASSERT_TRUE(sheet::readFirstSheet(written, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.headings, grid.headings);
    // Rows must come back exactly, with leading zeros, long digit runs, blanks and spaces kept.
    EXPECT_EQ(back.rows, grid.rows);
  }
}

TEST(ExportTextGrid, CancelWritesNothingAndAFailureIsSaid) {
  test::qtApp();
  QTemporaryDir dir;
  TextGrid grid;
  grid.title = QStringLiteral("通讯录");
  grid.headings = QStringList{"姓名"};
  grid.rows = {{"张校长"}};

  // Nothing is written and nothing is said when the chooser gives no path.
  ScriptedPrompt cancelled;  // no path scripted: the chooser is cancelled
  EXPECT_FALSE(exportTextGrid(cancelled, grid, dir.path()));
  EXPECT_TRUE(cancelled.messages().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  ScriptedPrompt prompt;
  prompt.choose(dir.filePath("没有的文件夹/通讯录.xlsx"));
  EXPECT_FALSE(exportTextGrid(prompt, grid, dir.path()));
  // A folder that does not exist makes the write fail, and the last of the two recorded entries
  // must be an error message.
  ASSERT_EQ(prompt.shown().size(), 2u);
  EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("导出到Excel失败！\r\n")));
  EXPECT_EQ(prompt.last().icon, Icon::Error);
}

}  // namespace
}  // namespace sa::ui
