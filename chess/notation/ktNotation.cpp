#include "chess/notation/ktNotation.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"
#include "chess/logic/ktGlobal.h"

namespace {

using MoveRef = std::shared_ptr<ktSimpleMove>;

char FileLetter(std::uint8_t square) {
    return static_cast<char>('a' + square % 8);
}
char RankDigit(std::uint8_t square) {
    return static_cast<char>('8' - square / 8);
}

int KindOn(const ktBoard& board, std::uint8_t square) {
    return square < 64 ? std::abs(board.squares[square]) : 0;
}

// "R", "N", "B", "Q", "K"; nothing for pawns.
const char* PieceLetter(int kind) {
    switch (kind) {
        case 2:
            return "R";
        case 3:
            return "N";
        case 4:
            return "B";
        case 5:
            return "Q";
        case 6:
            return "K";
        default:
            return "";
    }
}

// The local date and time for the Date tag.
std::string LocalDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string TagLine(const char* name, const std::string& value) {
    return std::string(" [") + name + " \"" + value + "\"]\n";
}

// One move in standard algebraic notation, as seen on `board` before the move is made.
std::string AlgebraicMove(ktBoard& board, const ktSimpleMove& m) {
    const int kind = KindOn(board, m.from);
    const bool castling = m.kind() == ktMoveKind::Castling;
    std::vector<MoveRef> rivals;
    for (const MoveRef& c : board.findLegalMoves(board.whiteTurnToMove())) {
        if (c->to == m.to && c->from != m.from && KindOn(board, c->from) == kind)
            rivals.push_back(c);
    }
    std::string text;
    if (!castling) text += PieceLetter(kind);
    if (kind == 1 && m.capturedType != 0) text += FileLetter(m.from);
    if (kind != 1 && !rivals.empty()) {
        auto sharesFile = [&](const MoveRef& c) { return c->from % 8 == m.from % 8; };
        auto sharesRank = [&](const MoveRef& c) { return c->from / 8 == m.from / 8; };
        if (std::none_of(rivals.begin(), rivals.end(), sharesFile))
            text += FileLetter(m.from);
        else if (std::none_of(rivals.begin(), rivals.end(), sharesRank))
            text += RankDigit(m.from);
        else
            text += ktGlobal::PosToString(m.from);
    }
    if (m.capturedType != 0) text += 'x';
    if (castling)
        text += (m.to == 58 || m.to == 2) ? "O-O-O" : "O-O";
    else
        text += ktGlobal::PosToString(m.to);
    if (m.queened) text += "=Q";
    return text;
}

std::string TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Drops one annotation: "=X" (a promotion piece), else "+", else "!", else "?".
void RemoveAnnotation(std::string& token) {
    if (size_t at = token.find('='); at != std::string::npos) {
        token.erase(at, 2);
        return;
    }
    for (char mark : {'+', '!', '?'}) {
        if (size_t at = token.find(mark); at != std::string::npos) {
            token.erase(at, 1);
            return;
        }
    }
}

int KindFromLetter(char letter) {
    switch (letter) {
        case 'R':
            return 2;
        case 'N':
            return 3;
        case 'B':
            return 4;
        case 'Q':
            return 5;
        case 'K':
            return 6;
        default:
            return 1;
    }
}

enum class ReadResult { Played, Skipped, Stop };

// Finds the move that `token` names on `board` and plays it there, appending it to `moves`.
ReadResult ReadMove(ktBoard& board, std::vector<MoveRef>& moves, std::string token) {
    const bool shortCastle = token == "O-O";
    const bool longCastle = token == "O-O-O";
    RemoveAnnotation(token);
    const std::uint8_t target = ktGlobal::IndexFromCellName(
        token.size() >= 2 ? std::string_view(token).substr(token.size() - 2) : token);
    const int kind = token.empty() ? 1 : KindFromLetter(token[0]);

    MoveRef castling;
    std::vector<MoveRef> candidates;
    for (const MoveRef& m : board.findLegalMoves(board.whiteTurnToMove())) {
        if (m->kind() == ktMoveKind::Castling) {
            if (shortCastle && (m->to == 6 || m->to == 62)) {
                castling = m;
                break;
            }
            if (longCastle && (m->to == 2 || m->to == 58)) {
                castling = m;
                break;
            }
        }
        if (m->to == target && KindOn(board, m->from) == kind) candidates.push_back(m);
    }

    MoveRef chosen;
    if (candidates.empty()) {
        if (!castling) return ReadResult::Stop;
        chosen = castling;
    } else if (candidates.size() == 1) {
        chosen = candidates.front();
    } else {
        // Several pieces reach the target: the marker is the pawn's file, or the piece's file or
        // rank.
        const size_t markerAt = kind == 1 ? 0 : 1;
        std::vector<MoveRef> kept;
        if (markerAt < token.size()) {
            for (const MoveRef& c : candidates) {
                if (ktGlobal::PosToString(c->from).find(token[markerAt]) != std::string::npos)
                    kept.push_back(c);
            }
        }
        if (kept.size() == 1) {
            chosen = kept.front();
        } else if (token.size() >= 3) {
            const std::string origin = token.substr(1, 2);
            for (const MoveRef& c : candidates) {
                if (ktGlobal::PosToString(c->from).find(origin) != std::string::npos) {
                    chosen = c;
                    break;
                }
            }
        }
        if (!chosen) return ReadResult::Skipped;
    }
    board.move(chosen);
    moves.push_back(chosen);
    return ReadResult::Played;
}

}  // namespace

ktNotation::ktNotation(const ktBoard& fromBoard) {
    for (const MoveRef& m : fromBoard.moves()) AddMove(m);
}

void ktNotation::AddMove(const std::shared_ptr<ktSimpleMove>& move) {
    moves.push_back(move);
}

void ktNotation::AddMove(std::string_view move, NotationType notationType) {
    if (notationType != NotationType::Coordinate || move == "0-0" || move == "0-0-0") return;
    const std::uint8_t from = ktGlobal::IndexFromCellName(move.substr(0, 2));
    const std::uint8_t to =
        ktGlobal::IndexFromCellName(move.size() > 3 ? move.substr(3, 2) : std::string_view());
    moves.push_back(std::make_shared<ktSimpleMove>(from, to, 0));
}

std::string ktNotation::writeFullNotation(NotationType type, FormatType formatType) const {
    std::string text;
    if (type == NotationType::Coordinate) {
        for (const MoveRef& m : moves)
            text += ktGlobal::PosToString(m->from) + "-" + ktGlobal::PosToString(m->to) + " ";
    }
    if (formatType == FormatType::PGN) {
        text = TagLine("Event", "Varnel") + TagLine("Site", site) +
               TagLine("Date", LocalDateTime()) + TagLine("White", "Chessplayer1") +
               TagLine("Black", "Chessplayer2") + TagLine("Result", "1/2-1/2");
    }
    if (type == NotationType::Algebraic) {
        ktBoard replay;
        int made = 0;
        for (const MoveRef& m : moves) {
            if (made % 2 == 0) text += std::to_string(made / 2 + 1) + ". ";
            text += AlgebraicMove(replay, *m) + " ";
            replay.move(m);
            ++made;
        }
    }
    return text;
}

std::string ktNotation::getLogFriendlyNotation() const {
    std::string text = writeFullNotation(NotationType::Algebraic, FormatType::None);
    // Each insertion lies before the positions tested after it, so all three tests see the
    // characters as they were; the scan then goes on three places after the period.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '.') {
            ++i;
            continue;
        }
        if (i >= 1 && text[i - 1] == ' ')
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i - 1), '\n');
        if (i >= 3 && text[i - 2] == ' ')
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i - 2), '\n');
        if (i >= 4 && text[i - 3] == ' ')
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i - 3), '\n');
        i += 3;
    }
    return text;
}

void ktNotation::Read(std::string_view curgame) {
    moves.clear();
    ktBoard board;
    // p is the position just before the current token, so the first character is never read.
    size_t p = 0;
    while (true) {
        const size_t space = curgame.find(' ', p + 1);
        if (space == std::string_view::npos) return;
        const std::string_view raw = curgame.substr(p + 1, space - p);
        const std::string token = TrimSpaces(raw);
        const bool moveToken = raw.find('.') == std::string_view::npos &&
                               raw.find('\n') == std::string_view::npos && token.size() >= 2;
        if (token.find('{') != std::string::npos || token.find('[') != std::string::npos) {
            // A comment or a tag pair: skip to its closing mark, spaces inside included.
            const char close = token.find('{') != std::string::npos ? '}' : ']';
            const size_t closing = curgame.find(close, p + 1);
            if (closing == std::string_view::npos) return;
            p = closing;
        } else {
            if (moveToken && ReadMove(board, moves, token) == ReadResult::Stop) return;
            p = space;
        }
        ktDebugLog(std::string("legitmove:") + (moveToken ? "True" : "False"));
    }
}

void LoadGame(ktBoard& board, const ktNotation& notation) {
    for (const MoveRef& nm : notation.moves) {
        MoveRef match;
        for (const MoveRef& m : board.findLegalMoves(board.whiteTurnToMove())) {
            if (m->from == nm->from && m->to == nm->to) {
                match = m;
                break;
            }
        }
        if (!match) {
            ktDebugLog("couldn't find: " + ktGlobal::MoveToString(nm));
            match = nm;
        }
        board.move(match);
    }
}
