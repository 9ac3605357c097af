/*
 * Checks the helpers that turn squares, moves and lists into text, and the conversion of a move
 * between its shared record and its plain value. Squares and names are tested in both directions
 * against one table, which has an extra entry at index 64. No board is involved, so the records
 * hold just what their constructors and the tests put there.
 */
#include <gtest/gtest.h>

#include "chess/logic/ktGlobal.h"
#include "chess/logic/moves/ktSimpleMove.h"

TEST(Global, IndexFromCellNameIsExactAndFallsBackToZero) {
    // Unknown names, including upper case and empty ones, give 0. That is also the index of a8, so
    // 0 alone does not tell the two apart.
    const std::pair<const char*, int> cases[] = {
        {"e4", 36}, {"a8", 0}, {"h1", 63}, {"a1", 56},
        {"z9", 0},  {"E4", 0}, {"", 0},    {"Out ouf bounds", 64}};
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(ktGlobal::IndexFromCellName(name), index) << name;
    }
}

TEST(Global, PosToStringCoversTheNameTableOnly) {
    const std::pair<int, const char*> cases[] = {
        {0, "a8"}, {63, "h1"}, {60, "e1"}, {64, "Out ouf bounds"}, {65, "no"}, {-1, "no"}};
    for (const auto& [index, name] : cases) EXPECT_EQ(ktGlobal::PosToString(index), name) << index;
}

TEST(Global, MoveTextShowsTheKingsSquaresAndHandlesEmptyAndPass) {
    EXPECT_EQ(ktGlobal::MoveToString(nullptr), "");
    EXPECT_EQ(ktGlobal::MoveToString(std::make_shared<ktSimpleMove>(52, 36, 22)), "e2->e4");
    EXPECT_EQ(ktGlobal::MoveToString(std::make_shared<ktCastlingMove>(60, 62, 30, 63, 61)),
              "e1->g1");
    EXPECT_EQ(ktGlobal::MoveToString(ktMakePassMove()), "pass");
}

TEST(Global, ListTexts) {
    auto m = std::make_shared<ktSimpleMove>(52, 36, 22);
    m->val = -7;
    // The first bracket shows val, the second the positional value given to the constructor.
    EXPECT_EQ(ktGlobal::ListToString(std::vector{m, m}), "[e2->e4 (-7)(22)] [e2->e4 (-7)(22)] ");
    EXPECT_EQ(ktGlobal::ListToString(std::vector<std::shared_ptr<ktSimpleMove>>{}), "");
    EXPECT_EQ(ktGlobal::ListToString(std::vector<int>{3, -1}), "[3] [-1] ");
    // The line break comes before the eighth element, not after it.
    EXPECT_EQ(ktGlobal::ListToString(std::vector<std::int8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}),
              "[0][1][2][3][4][5][6]\n[7][8]");
}

TEST(Global, EnPassantRecordKeepsItsKindAndSquares) {
    // A black pawn on e4 taking d3 after d2-d4.
    std::shared_ptr<ktSimpleMove> m = std::make_shared<ktEnPassantMove>(36, 43, 127, 35);
    // An ASSERT, because the static_cast below is valid only if the record really is a
    // ktEnPassantMove.
    ASSERT_EQ(m->kind(), ktMoveKind::EnPassant);
    EXPECT_EQ(static_cast<ktEnPassantMove&>(*m).attackingSquare, 35);
    EXPECT_EQ(m->to, 43);
    // Still 0, since the captured type is filled in when a board makes the move.
    EXPECT_EQ(m->capturedType, 0);
    const ktPlainMove plain = ktToPlain(*m);
    EXPECT_EQ(plain.attackingSquare, 35);
    const auto back = ktToRecord(plain);
    EXPECT_EQ(back->kind(), ktMoveKind::EnPassant);
    EXPECT_EQ(static_cast<ktEnPassantMove&>(*back).attackingSquare, 35);
}
