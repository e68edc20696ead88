// The frame's score rules on their own: count-up, best, the result and what it stores.

#include <gtest/gtest.h>

#include "ui/ScoreBook.h"

namespace {

using tg::ScoreBook;

const tg::GameRow& points() { return tg::gameRow(tg::kGameSnake); }
const tg::GameRow& timed() { return tg::gameRow(tg::kGameLink); }
const tg::GameRow& countsDown() { return tg::gameRow(tg::kGameLine); }

// Thirty of these frames make the half second that a count-up lasts.
void frames(ScoreBook& book, int n) {
    for (int i = 0; i < n; ++i) book.countUp(1.0f / 60);
}

TEST(ScoreBookTest, TwoScoresInOneFrameCountUpFromTheSecondStartInHalfASecond) {
    ScoreBook book(points(), 0);
    book.addPoints(10);
    book.addPoints(10);
    EXPECT_EQ(book.score(), 20);
    // The first 10 points had no frame to count up in, yet they show in full, because the second
    // gain starts from 10.
    EXPECT_FLOAT_EQ(book.displayed(), 10) << "the second gain restarts from the score before it";
    frames(book, 1);
    EXPECT_GT(book.displayed(), 10);
    frames(book, 29);
    EXPECT_FLOAT_EQ(book.displayed(), 20);
    EXPECT_FALSE(book.countUp(1.0f / 60)) << "nothing left to count";
}

// addPoints returns true once the score passes the best. best() then moves to 60 while
// bestAtStart() stays at 50, so the result can still tell a record.
TEST(ScoreBookTest, TheBestRisesAtOnceAndARecordNeedsToBeatTheBestAtStart) {
    ScoreBook book(points(), 50);
    EXPECT_FALSE(book.addPoints(50)) << "equal is not beaten";
    EXPECT_EQ(book.result().record, false);
    EXPECT_EQ(book.result().store, false);
    EXPECT_TRUE(book.addPoints(10));
    EXPECT_EQ(book.best(), 60);
    EXPECT_FLOAT_EQ(book.bestAtStart(), 50);
    const ScoreBook::Result r = book.result();
    EXPECT_TRUE(r.record);
    EXPECT_TRUE(r.store);
    EXPECT_EQ(r.value, 60);
}

// The record is judged by the final score against the best at start, 7 against 5, but the value to
// store is the best reached, 18.
TEST(ScoreBookTest, AScoreThatFellAfterItsBestMomentKeepsTheBestStored) {
    ScoreBook book(countsDown(), 5);
    book.addPoints(18);
    EXPECT_EQ(book.best(), 18);
    book.addPoints(-11); // the line game's penalty
    EXPECT_EQ(book.score(), 7);
    EXPECT_EQ(book.best(), 18);
    const ScoreBook::Result r = book.result();
    EXPECT_TRUE(r.record) << "7 still beats the 5 it started from";
    EXPECT_EQ(r.value, 18) << "the final 7 must not overwrite the 18 reached during the game";
}

// After a loss of 10 the shown number drops from 20 to 10 only if the row has countDown set;
// otherwise it stays at 20.
TEST(ScoreBookTest, OnlyACountDownRowCountsDown) {
    for (const tg::GameRow* row : {&points(), &countsDown()}) {
        ScoreBook book(*row, 0);
        book.addPoints(20);
        frames(book, 30);
        book.addPoints(-10);
        frames(book, 30);
        EXPECT_FLOAT_EQ(book.displayed(), row->countDown ? 10 : 20) << row->name;
    }
}

// With kNoTimeYet as the best, the first time is a record. In the second book 42.9 truncates to
// 42, which merely equals the stored time, so nothing is stored.
TEST(ScoreBookTest, ATimedGameStoresTruncatedSecondsAndNeverARaisedTime) {
    ScoreBook first(timed(), tg::kNoTimeYet);
    first.addTime(42.7f);
    ScoreBook::Result r = first.result();
    EXPECT_TRUE(r.record);
    EXPECT_EQ(r.value, 42);

    ScoreBook second(timed(), 42);
    second.addTime(42.9f);
    r = second.result();
    EXPECT_FALSE(r.record);
    EXPECT_FALSE(r.store);
}

// A timed row ignores points altogether, so the best of 30, which is a time, is not overwritten by
// 100.
TEST(ScoreBookTest, PointsInATimedGameChangeNothing) {
    ScoreBook book(timed(), 30);
    EXPECT_FALSE(book.addPoints(100));
    EXPECT_EQ(book.score(), 0);
    EXPECT_EQ(book.best(), 30);
}

} // namespace
