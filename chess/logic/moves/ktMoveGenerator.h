#pragma once

#include <array>
#include <vector>

// The geometry of each piece on an empty board, as raw entries for ktMoveSet (squares, with the
// markers -1 after each ray and -2 before a pawn's capture squares). Used once, to build the
// move-set dictionary; never at search time.
class ktMoveGenerator {
  public:
    ktMoveGenerator() = delete;

    /// Queen rays from pos: steps -9, -8, -7, -1, 1, 7, 8, 9.
    static std::vector<int> EmulateQueenAt(int pos);
    /// Rook rays from pos: steps -8, -1, 1, 8.
    static std::vector<int> EmulateRookAt(int pos);
    /// Bishop rays from pos: steps -9, -7, 7, 9.
    static std::vector<int> EmulateBishopAt(int pos);
    /// Knight destinations from indexPosition, in the fixed path order.
    static std::vector<int> EmulateKnightAt(int indexPosition);
    /// King destinations from indexPosition, one per step, no markers.
    static std::vector<int> EmulateKingAt(int indexPosition);
    /// Pawn forward moves, -2, then capture squares, for the given colour.
    static std::vector<int> EmulatePawnAt(int indexPosition, bool white);
    /// One ray per step of directions, each ended by -1.
    static std::vector<int> FindMoves(const std::vector<int>& directions, int indexPosition);
};
