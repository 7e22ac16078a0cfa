/*
 * Drives a ListView over a table that the test changes by hand, and checks what the list shows,
 * signals and asks for. The list takes its row count from ResetRows and RowsAppended, so a test
 * changes table.rows first and announces it afterwards. Signals are caught with QSignalSpy, and
 * tests that paint or send input first show the window and wait until it is exposed.
 */
#include "windowkit/list_view.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace windowkit {
namespace {

// A table that grows on its own and counts how often the list asks for texts.
struct CountingTable : ListTextProvider {
  int RowCount() const override { return rows; }
  QString ItemText(int row, int column) const override {
    // ItemText is const, so the counter has to be mutable. A row outside the table fails the test
    // here, wherever the request came from.
    ++asked;
    if (row < 0 || row >= rows) ADD_FAILURE() << "asked for row " << row << " of " << rows;
    return QString("%1/%2").arg(row).arg(column);
  }
  int rows = 0;
  mutable int asked = 0;
};

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.SetHeaderButtons({"hbtnFilename", "hbtnEncrypted", "hbtnState", "hbtnFilePath"});
    list.SetHeaderTexts({"File name", "Encrypted", "State", "Path"});
    list.resize(400, 300);
    list.SetTextProvider(&table);
  }
  QString Text(int row, int column) const {
    return list.model()->index(row, column).data().toString();
  }

  // The list is given this table's address, so the table is declared first and destroyed last.
  CountingTable table;
  ListView list;
};

TEST_F(ListViewTest, TenThousandRowsInChunksAskOnlyForTheRowsOnScreen) {
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (int chunk = 0; chunk < 100; ++chunk) {
    table.rows += 100;
    list.RowsAppended(100);
  }
  QCoreApplication::processEvents();
  // Counting starts after the appends have settled, so the 40000 cells are weighed against this
  // repaint alone.
  table.asked = 0;
  list.viewport()->repaint();
  EXPECT_EQ(list.RowCount(), 10000);
  EXPECT_GT(table.asked, 0);
  EXPECT_LT(table.asked, 4 * 100);  // four columns of at most a screenful of rows

  QSignalSpy selected(&list, &ListView::ItemSelected);
  list.SelectRow(9999);
  EXPECT_EQ(list.SelectedRow(), 9999);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected[0][0].toInt(), 9999);
  EXPECT_EQ(Text(9999, 3), "9999/3");
}

TEST_F(ListViewTest, RowCountFollowsTheAnnouncementsNotTheTable) {
  table.rows = 30;
  list.ResetRows();
  table.rows = 50;  // grown on another thread; the rows are still on their way
  EXPECT_EQ(list.RowCount(), 30);
  list.RowsAppended(20);
  EXPECT_EQ(list.RowCount(), 50);

  table.rows = 10;  // shrunk before the program told the list: nothing past the table is read
  // Row 20 is still valid for the model, which was told of 50 rows, but the table now has 10, so
  // the text must come back empty.
  EXPECT_EQ(Text(20, 0), "");
  EXPECT_EQ(Text(9, 1), "9/1");
  list.ResetRows();
  EXPECT_EQ(list.RowCount(), 10);

  list.SetTextProvider(nullptr);
  EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(ListViewTest, HeaderTextsAndClicksDescribeTheColumns) {
  EXPECT_EQ(list.model()->columnCount(), 4);
  EXPECT_EQ(list.model()->headerData(2, Qt::Horizontal).toString(), "State");
  EXPECT_FALSE(list.isSortingEnabled());
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QSignalSpy clicked(&list, &ListView::HeaderClicked);
  QHeaderView* header = list.header();
  // The click lands in the middle of section 2, away from the borders where a press would begin a
  // resize.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                           header->height() / 2));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), 2);
}

TEST_F(ListViewTest, KeysMoveActivateAndLeaveDeleteToTheWindow) {
  table.rows = 5;
  list.ResetRows();
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QSignalSpy activated(&list, &ListView::ItemActivated);
  list.SelectRow(1);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.SelectedRow(), 2);
  QTest::keyClick(&list, Qt::Key_Return);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated[0][0].toInt(), 2);

  // The event is built and sent by hand because keyClick would not let the test read back whether
  // it was accepted.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, "\x7f");
  QCoreApplication::sendEvent(&list, &del);
  EXPECT_FALSE(del.isAccepted());
  EXPECT_EQ(list.SelectedRow(), 2);

  QSignalSpy selected(&list, &ListView::ItemSelected);
  // Row -1 clears the selection, and that too is announced once, with -1 as the row.
  list.SelectRow(-1);
  EXPECT_EQ(list.SelectedRow(), -1);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected[0][0].toInt(), -1);
}

}  // namespace
}  // namespace windowkit
