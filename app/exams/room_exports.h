#pragma once
// What leaves the examination rooms' page for paper: the room distribution
// table as a Word document ("试场分布表") and the candidate lists of each room,
// printed with 40 or 30 candidates a page.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

class QPainter;
class QWidget;

namespace sa::exams {

// One room and category of a sheet: the admission numbers "first--last" and
// how many candidates sit there.
struct RoomSpan {
  QString room, range, category;
  int count = 0;
};

// The rooms of a sheet in room order, each category of a room on its own
// line. Candidates without a room are no room's and stay out. Admission
// numbers count in numeric order, so a four-digit counter follows 999.
// nullopt when the server refuses; an empty list when no room is set.
std::optional<QVector<RoomSpan>> readRoomDistribution(db::Connection& db, const QString& sheetTable);

// Writes the table as a .docx: a heading with the title and the columns
// "试场", "考号范围", "分类", "人数". The file appears whole or not at all;
// false on any failure (an existing file of that name is then left as it was).
bool writeRoomDistributionDocx(const QString& path, const QString& title, const QVector<RoomSpan>& spans);

// The row indices of each page when `candidates` rows are printed `perPage`
// a page. No pages for no candidates.
QVector<QVector<int>> pageRows(int candidates, int perPage);

// The columns of a printed room list, in the order of each row's texts.
const QStringList& roomListColumns();

// One printed page of a room: the heading, then a table with the columns of
// roomListColumns(), one line per row, sized to fill `area` for 40 lines.
void paintRoomPage(QPainter& painter, const QRect& area, const QString& heading, const QVector<QStringList>& rows);

// "40人打印" (Yes) or "30人打印" (No): the candidates a printed page holds.
int askPerPage(ui::Prompt& prompt);

// One printed page: its heading and the rows it shows (admission number,
// name, class, seat).
struct RoomPage {
  QString heading;
  QVector<QStringList> rows;
};
// The pages of every room, in the order the rooms first appear in
// `rowsOfRoom` (room, admission number, name, class, seat); each room starts
// on a page of its own.
QVector<RoomPage> roomPages(const QString& title, const QVector<QStringList>& rowsOfRoom, int perPage);

// Asks for 40 or 30 a page and shows the pages of every room in a print
// preview, from which they are printed. Each entry of `rowsOfRoom` is one
// candidate: room, admission number, name, class, seat.
void printRoomLists(QWidget* parent, ui::Prompt& prompt, const QString& title, const QVector<QStringList>& rowsOfRoom);

}  // namespace sa::exams
