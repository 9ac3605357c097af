#pragma once

#include <cstdint>
#include <vector>

// The moves of one piece kind from one square on an empty board, precomputed once.
// `moves` holds destination squares and two markers: -1 ends a ray of a sliding piece (one after
// every ray, also an empty one; a pawn's double step is followed by one too) and -2 divides a
// pawn's forward moves from its capture squares. Knight and king sets hold squares only.
// `positionalValues[i]` is the ordering weight of a quiet move to `moves[i]` (0 for markers).
class ktMoveSet {
  public:
    static constexpr std::int8_t EndOfRay = -1;      ///< marker after each ray
    static constexpr std::int8_t CaptureSplit = -2;  ///< marker before a pawn's capture squares

    /// Builds the set of piece code typesp on square fromp from the raw entries movesp.
    ktMoveSet(const std::vector<int>& movesp, int fromp, int typesp);

    std::uint8_t from;                          ///< the square the set belongs to
    std::vector<std::int8_t> moves;             ///< encoded destinations and markers
    std::int8_t type;                           ///< piece code: 1..6, or -1 for the black pawn
    std::vector<std::int8_t> positionalValues;  ///< one weight per entry of `moves`

  private:
    std::int8_t _findPositionalValueAt(std::int8_t at) const;
};
