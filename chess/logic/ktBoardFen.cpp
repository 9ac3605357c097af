// Reading and writing FEN. The board has no castling-rights or en-passant fields of its own:
// rights follow from the move counters and en passant from the last history entry, so a FEN is
// mapped onto those.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktPositionKeys.h"
#include "common/quote.hpp"

namespace {

using varnel::common::quotedInput;

constexpr std::string_view kPieceLetters = " prnbqk";  // index = piece kind

// White codes are positive and black ones negative, so 'N' gives 3 and 'n' gives -3. Zero means no
// piece letter; the blank at index 0 is rejected along with unknown characters, because index 0
// stands for an empty square.
int pieceFromLetter(char c) {
    const auto kind =
        kPieceLetters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (kind == std::string_view::npos || kind == 0) return 0;
    return std::isupper(static_cast<unsigned char>(c)) ? static_cast<int>(kind)
                                                       : -static_cast<int>(kind);
}

// The magnitude of code indexes kPieceLetters without a range check, so code must lie in -6..6.
// The sign only picks the case: 5 gives 'Q', -5 gives 'q'.
char letterFromPiece(int code) {
    const char letter = kPieceLetters[static_cast<std::size_t>(code < 0 ? -code : code)];
    return code > 0 ? static_cast<char>(std::toupper(letter)) : letter;
}

// Runs of whitespace count as one separator. The fields are views into text, so they are valid
// only as long as the caller's characters are.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // Trailing whitespace leaves start at the end of the text; without this test it would add
        // an empty field and upset the field count.
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// Fills squares in board order, index 0 being a8 and 63 being h1, which is also the order in which
// FEN lists them. On failure error is set and squares may be partly filled.
bool readPlacement(std::string_view field, ktBoard::Squares& squares, std::string& error) {
    std::size_t square = 0;
    int rank = 0;  // 0 = rank 8
    int file = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '/') {
            // Leaving the loop here defers the report to the check below it: a short rank leaves
            // file below 8, and a ninth rank leaves rank at 8.
            if (file != 8 || ++rank > 7) break;
            file = 0;
            continue;
        }
        const int code = pieceFromLetter(c);
        // A digit has piece code 0, so the loop below writes that many empty squares, while a
        // letter writes one piece. '0' and '9' get width 0 and are refused as bad characters.
        const int width = (c >= '1' && c <= '8') ? c - '0' : code != 0 ? 1 : 0;
        if (width == 0) {
            // The whole character, however many bytes it takes.
            const std::string_view rest = field.substr(i);
            error = "bad character " +
                    quotedInput(rest.substr(0, varnel::common::utf8CharacterLength(rest))) +
                    " in the piece placement";
            return false;
        }
        // This test must come before the write. With at most 8 squares in each of 8 ranks, square
        // stays within the array; "p8" stops at file 9 with only the pawn stored.
        if ((file += width) > 8) break;
        for (int w = 0; w < width; ++w) squares[square++] = static_cast<std::int8_t>(code);
    }
    if (rank != 7 || file != 8) {
        error = "the piece placement must describe 8 ranks of 8 squares";
        return false;
    }
    return true;
}

// Returns what is wrong, or an empty string when the counts and pawn squares are acceptable. The
// limit of 16 pieces includes the king.
std::string checkPieces(const ktBoard::Squares& squares) {
    for (const bool white : {true, false}) {
        const std::string side = white ? "white" : "black";
        int kings = 0;
        int pieces = 0;
        for (int code : squares) {
            if (code != 0 && (code > 0) == white) ++pieces;
            if (code == (white ? 6 : -6)) ++kings;
        }
        if (kings != 1) return side + " must have exactly one king";
        if (pieces > 16) return side + " has more than 16 pieces";
    }
    for (int i = 0; i < 8; ++i) {
        if (std::abs(squares[static_cast<std::size_t>(i)]) == 1 ||
            std::abs(squares[static_cast<std::size_t>(56 + i)]) == 1) {
            return "a pawn stands on the first or last rank";
        }
    }
    return "";
}

// Reads a move clock into value; returns what is wrong with it, or "" when it is fine.
std::string readClock(std::string_view field, int minimum, std::int32_t& value) {
    // from_chars accepts a minus sign, so negative numbers reach the minimum test below. It stops
    // at the first character that does not fit, so "12a" is caught by comparing end with the end
    // of the field.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec == std::errc::result_out_of_range && end == field.data() + field.size()) {
        return "the move clocks must fit in 32 bits (at most 2147483647), not " +
               quotedInput(field);
    }
    if (ec != std::errc() || end != field.data() + field.size() || value < minimum) {
        return "the move clocks must be whole numbers (the halfmove clock from 0, then the move "
               "number from 1), not " +
               quotedInput(field);
    }
    return "";
}

}  // namespace

// Each step relies on earlier ones: the side to move decides who made a double step, and the key
// needs the placement, side, rook counters and history in place. On failure the result is empty
// and error holds the reason.
std::optional<ktBoard> ktBoard::fromFen(std::string_view fen, std::string& error) {
    const auto fields = splitFields(fen);
    if (fields.size() != 4 && fields.size() != 6) {
        error = "a FEN has 4 or 6 fields, this one has " + std::to_string(fields.size());
        return std::nullopt;
    }
    Squares placement{};
    if (!readPlacement(fields[0], placement, error)) return std::nullopt;
    if (error = checkPieces(placement); !error.empty()) return std::nullopt;
    ktBoard board(placement);

    if (fields[1] != "w" && fields[1] != "b") {
        error = "the side to move must be 'w' or 'b', not " + quotedInput(fields[1]);
        return std::nullopt;
    }
    board._whiteTurnToMove = fields[1] == "w";

    // Castling: a right that is absent is an a- or h-rook that has moved.
    struct Right {
        char letter;
        int king, rookCode, rookSquare;
        // A pointer to member lets one loop set whichever rook counter belongs to the right.
        std::uint32_t ktBoard::*counter;
    };
    const Right rights[] = {{'K', 60, 2, 63, &ktBoard::_whiteHRookMoves},
                            {'Q', 60, 2, 56, &ktBoard::_whiteARookMoves},
                            {'k', 4, -2, 7, &ktBoard::_blackHRookMoves},
                            {'q', 4, -2, 0, &ktBoard::_blackARookMoves}};
    const std::string_view castling = fields[2];
    if (castling != "-" && castling.find_first_not_of("KQkq") != std::string_view::npos) {
        error = "bad castling field " + quotedInput(castling);
        return std::nullopt;
    }
    for (const Right& r : rights) {
        const auto count = std::count(castling.begin(), castling.end(), r.letter);
        if (count > 1) {
            error = "castling right '" + std::string(1, r.letter) + "' appears twice";
            return std::nullopt;
        }
        if (count == 0) {
            // Any nonzero counter ends the right, since _rightsFromCounters tests for zero. A
            // field of "-" contains none of the four letters, so all four rook counters become 1.
            board.*r.counter = 1;
        } else if (board.squares[static_cast<std::size_t>(r.king)] != (r.rookCode > 0 ? 6 : -6) ||
                   board.squares[static_cast<std::size_t>(r.rookSquare)] != r.rookCode) {
            error = "castling right '" + std::string(1, r.letter) + "' needs the king on " +
                    ktGlobal::PosToString(r.king) + " and a rook on " +
                    ktGlobal::PosToString(r.rookSquare);
            return std::nullopt;
        }
    }

    // En passant: the pawn that just stepped twice becomes the last history entry.
    if (fields[3] != "-") {
        // A field of the wrong length becomes -1, which the range test below rejects together with
        // squares on the wrong rank.
        const int target = fields[3].size() == 2 ? ktGlobal::IndexFromCellName(fields[3]) : -1;
        const bool whiteMoved = !board._whiteTurnToMove;
        const int passedRankStart = whiteMoved ? 40 : 16;  // rank 3 or rank 6
        if (target < passedRankStart || target >= passedRankStart + 8) {
            error = "bad en-passant square " + quotedInput(fields[3]) + " for the side to move";
            return std::nullopt;
        }
        // Rows grow towards rank 1, so white's pawn came from a higher index. For e3, target is
        // 44, from is 52 (e2) and to is 36 (e4).
        const int from = whiteMoved ? target + 8 : target - 8;
        const int to = whiteMoved ? target - 8 : target + 8;
        if (board.squares[static_cast<std::size_t>(to)] != (whiteMoved ? 1 : -1) ||
            board.squares[static_cast<std::size_t>(target)] != 0 ||
            board.squares[static_cast<std::size_t>(from)] != 0) {
            error = "en-passant square " + std::string(fields[3]) +
                    " does not follow a pawn's double step";
            return std::nullopt;
        }
        auto record = std::make_shared<ktSimpleMove>(static_cast<std::uint8_t>(from),
                                                     static_cast<std::uint8_t>(to), 0);
        // Before that step the pawn stood on its square and the other side was to move; what
        // could be taken en passant then is not known, so nothing is counted.
        board._recomputeKeyAndRights();
        const int pawn = whiteMoved ? 1 : -1;
        // XOR undoes itself: the pawn is taken off its present square, put back on its starting
        // square, and the side to move flips whichever side it was.
        const std::uint64_t keyBefore = board._key ^ kPositionKeys.piece(pawn, to) ^
                                        kPositionKeys.piece(pawn, from) ^ kPositionKeys.blackToMove;
        board._history.push_back(
            {ktToPlain(*record), keyBefore, 0, true, ktBoard::_noEnPassantFile, board._rights});
        board._records.push_back(record);
    }
    // Needed again after the history entry: the key now takes in the en-passant file if an enemy
    // pawn stands beside the one that stepped.
    board._recomputeKeyAndRights();

    if (fields.size() == 6) {
        int fullmoveNumber = 1;
        // The second clock is read only if the first was fine, so the first error survives. The
        // move number is checked but not stored; toFen takes it as an argument.
        if (error = readClock(fields[4], 0, board._halfmoveClock); error.empty())
            error = readClock(fields[5], 1, fullmoveNumber);
        if (!error.empty()) return std::nullopt;
        // No game gets near this; the cap keeps the clock's counting up from overflowing.
        board._halfmoveClock = std::min(board._halfmoveClock, std::int32_t{1} << 30);
    }
    // Such a position would let the side to move capture the king.
    if (board.isChecked(!board._whiteTurnToMove)) {
        error = "the side that is not to move is in check";
        return std::nullopt;
    }
    error.clear();
    return board;
}

// Both clocks come from the caller and are written as given; the rest is read from the board.
std::string ktBoard::toFen(int halfmoveClock, int fullmoveNumber) const {
    std::ostringstream fen;
    for (int rank = 0; rank < 8; ++rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int code = squares[static_cast<std::size_t>(rank * 8 + file)];
            if (code == 0) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, and a run reaching
            // the h-file after the loop: a rook, three empty squares, a king and three more give
            // "r3k3".
            if (empty > 0) fen << empty;
            empty = 0;
            fen << letterFromPiece(code);
        }
        if (empty > 0) fen << empty;
        if (rank < 7) fen << '/';
    }
    fen << (_whiteTurnToMove ? " w " : " b ");

    // A right is written only while castling could still happen: move generation allows it and
    // the king and rook are at home.
    std::string castling;
    auto add = [&](bool right, int king, int rookCode, int rookSquare, char letter) {
        const int kingCode = rookCode > 0 ? 6 : -6;
        if (right && squares[static_cast<std::size_t>(king)] == kingCode &&
            squares[static_cast<std::size_t>(rookSquare)] == rookCode) {
            castling += letter;
        }
    };
    // The order of these calls fixes the order of the letters, KQkq.
    add(shortCastlingAllowed(true), 60, 2, 63, 'K');
    add(longCastlingAllowed(true), 60, 2, 56, 'Q');
    add(shortCastlingAllowed(false), 4, -2, 7, 'k');
    add(longCastlingAllowed(false), 4, -2, 0, 'q');
    fen << (castling.empty() ? "-" : castling) << ' ';

    std::uint8_t passedOver = 0;
    std::uint8_t pawnSquare = 0;
    // The square is written after every double step, even when no enemy pawn can take, whereas the
    // position key counts it only if one stands beside the pawn.
    fen << (_lastMoveWasDoubleStep(passedOver, pawnSquare) ? ktGlobal::PosToString(passedOver)
                                                           : "-");
    fen << ' ' << halfmoveClock << ' ' << fullmoveNumber;
    return fen.str();
}
