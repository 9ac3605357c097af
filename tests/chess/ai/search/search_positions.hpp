#pragma once

#include <string>
#include <vector>

// Positions for comparing the fast search with the reference: hand-picked ones covering
// castling, en passant, promotion, checks, pins and bare endings, plus positions reached by
// seeded random play from the start (openings and middlegames).
std::vector<std::string> SearchTestPositions();
