/*
 * Pins selected square-table entries and the ordering of move weights, so a mirrored table or a
 * changed weight fails here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "chess/ai/values/ktValueModifiers.h"

using V = ktValueModifiers;

// Entries are by square index, 0 = a8 ... 63 = h1, unmirrored for black.
TEST(ValueModifiers, TablesReadBySquareIndexWithTheirAsymmetries) {
    // An index is 8 * (8 - rank) + file, with file a = 0: b1 gives 8 * 7 + 1 = 57.
    const int b1 = 57, b8 = 1, d1 = 59, f1 = 61, d8 = 3, f8 = 5, c1 = 58, c8 = 2;
    const int e4 = 36, e5 = 28, d4 = 35, d5 = 27;
    EXPECT_EQ(V::Positions_Knight[b1], -5);
    EXPECT_EQ(V::Positions_Knight[b8], -5);
    // First-rank squares cost 10 and their eighth-rank counterparts nothing, so flipping the table
    // by rank would fail.
    EXPECT_EQ(V::Positions_Bishop[d1], -10);
    EXPECT_EQ(V::Positions_Bishop[f1], -10);
    EXPECT_EQ(V::Positions_Bishop[d8], 0);
    EXPECT_EQ(V::Positions_Bishop[f8], 0);
    EXPECT_EQ(V::Positions_Rook[c1], 7);
    EXPECT_EQ(V::Positions_Rook[f1], 7);
    EXPECT_EQ(V::Positions_Rook[c8], 15);
    EXPECT_EQ(V::Positions_Rook[f8], 15);
    // One point separates e4 from e5, enough to expose swapped ranks, which the equal d4 and d5
    // cannot.
    EXPECT_EQ(V::Positions_Pawn[e4], 22);
    EXPECT_EQ(V::Positions_Pawn[e5], 23);
    EXPECT_EQ(V::Positions_Pawn[d4], 15);
    EXPECT_EQ(V::Positions_Pawn[d5], 15);
    EXPECT_EQ(V::Positions_Bishop[0], -20);
    EXPECT_EQ(V::Positions_Bishop[63], -20);
    EXPECT_EQ(V::Positions_Bishop[47], 10);  // h3
    EXPECT_EQ(V::Positions_Bishop[17], 0);   // b6, where b3 reads 5
}

TEST(ValueModifiers, CaptureWeightIsTheLargestSignedByte) {
    // The limit is 127; anything larger would not fit in std::int8_t.
    EXPECT_EQ(V::AlphaBeta_Weight_Capture, std::numeric_limits<std::int8_t>::max());
    EXPECT_GT(V::AlphaBeta_Weight_Check, V::AlphaBeta_Strong_Delineation);
    EXPECT_GT(V::AlphaBeta_Weight_ShortCastle, V::AlphaBeta_Strong_Delineation);
}
