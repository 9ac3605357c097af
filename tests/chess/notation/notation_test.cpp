/*
 * Checks that games turn into text and back: played moves are written as algebraic, coordinate or
 * PGN text, and such text is read into moves again. Written games start as coordinate strings that
 * Play makes on a board, whose move list then goes to ktNotation or ktPgnGame. Read games are
 * compared as from->to pairs, or replayed from notation.startBoard() when promotions or set-up
 * positions matter. The debug log sink is shared by the whole program, so CapturedLog installs it
 * for one scope and takes it out again. The random games are seeded, so a failing seed can be run
 * again.
 */
#include <gtest/gtest.h>

#include <random>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"
#include "chess/notation/ktCoordinateMove.h"
#include "chess/notation/ktNotation.h"
#include "chess/notation/ktPgn.h"

namespace {

using Type = ktNotation::NotationType;
using Format = ktNotation::FormatType;

// Plays coordinate moves ("e2e4") on a fresh board through the shared face.
ktBoard Play(std::initializer_list<const char*> moves) {
    ktBoard board;
    for (const char* text : moves) {
        // Each text is read against the position reached so far, so the order of the moves
        // matters. A text that names no move fails the test but is skipped rather than
        // dereferenced. ASSERT_TRUE cannot stand here because it returns void from a function that
        // returns a board.
        const std::optional<ktPlainMove> m = ktReadCoordinateMove(board, text);
        EXPECT_TRUE(m) << text;
        if (m) ktMakeCoordinateMove(board, *m);
    }
    return board;
}

std::string Algebraic(std::initializer_list<const char*> moves) {
    // Format::None leaves the tag lines out, so the result is bare movetext, with a space after
    // the last move too.
    return ktNotation(Play(moves)).writeFullNotation(Type::Algebraic, Format::None);
}

std::vector<std::string> Coordinates(const std::vector<std::shared_ptr<ktSimpleMove>>& moves) {
    std::vector<std::string> out;
    for (const auto& m : moves) out.push_back(ktGlobal::MoveToString(m));
    return out;
}

// Collects the rules' diagnostic lines while alive.
struct CapturedLog {
    CapturedLog() {
        // The sink holds this object's address, so a CapturedLog must stay where it was built and
        // not be copied. The view is copied into a string because its text need not outlive the
        // call.
        ktSetDebugLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Runs before lines is destroyed, so no later log line can reach a dead vector. It installs an
    // empty sink, not the one that was there before, so captures should not be nested.
    ~CapturedLog() { ktSetDebugLogSink({}); }
    std::vector<std::string> lines;
};

// Stops just before the date's value, the one part of the tags that changes from day to day.
const char* const kTags = " [Event \"Varnel\"]\n [Site \"\"]\n [Date \"";

}  // namespace

TEST(NotationWrite, AlgebraicCases) {
    struct Case {
        // The arrays behind these lists live as long as the cases array they initialise. A Case
        // copied out of it would still point into those arrays.
        std::initializer_list<const char*> moves;
        const char* text;
    };
    // Two knights that reach d2 are told apart by file when they stand on b1 and f3 (Nbd2), and by
    // rank when both are on the b-file, b1 and b3 (N1d2). A pawn capture names its file. This
    // writer adds no check sign: e8=Q attacks the king on g6 through the empty f7, yet no plus is
    // expected.
    const Case cases[] = {
        {{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5c6", "d7c6", "e1g1"},
         "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O "},
        {{"d2d4", "d7d5", "g1f3", "g8f6", "b1d2"}, "1. d4 d5 2. Nf3 Nf6 3. Nbd2 "},
        {{"g1f3", "h7h6", "f3d4", "h6h5", "d4b3", "h5h4", "d2d3", "g7g6", "b1d2"},
         "1. Nf3 h6 2. Nd4 h5 3. Nb3 h4 4. d3 g6 5. N1d2 "},
        {{"e2e4", "d7d5", "e4d5"}, "1. e4 d5 2. exd5 "},
        {{"e2e4", "f7f5", "e4f5", "e8f7", "f5f6", "f7g6", "f6e7", "a7a6", "e7e8"},
         "1. e4 f5 2. exf5 Kf7 3. f6 Kg6 4. fxe7 a6 5. e8=Q "},
        {{"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "d8b6", "c6b7", "a7a6", "b7c8"},
         "1. e4 d5 2. exd5 c6 3. dxc6 Qb6 4. cxb7 a6 5. bxc8=Q "},
        {{"d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e1c1", "e8c8"},
         "1. d4 d5 2. Nc3 Nc6 3. Bf4 Bf5 4. Qd2 Qd7 5. O-O-O O-O-O "},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Algebraic(c.moves), c.text);
}

TEST(NotationWrite, CoordinateAndPgn) {
    const ktNotation game(Play({"e2e4", "e7e5", "e1e2"}));
    EXPECT_EQ(game.writeFullNotation(Type::Coordinate, Format::None), "e2-e4 e7-e5 e1-e2 ");

    const std::string pgn = game.writeFullNotation(Type::Algebraic, Format::PGN);
    ASSERT_EQ(pgn.rfind(kTags, 0), 0u) << pgn;
    // The search starts after kTags, so it finds the quote that closes the date and not the one
    // closing Event or Site. The assertion above must come first, since a failed find would make
    // substr throw.
    const std::string afterDate = pgn.substr(pgn.find("\"]\n", std::string(kTags).size()));
    EXPECT_EQ(afterDate,
              "\"]\n [White \"Chessplayer1\"]\n [Black \"Chessplayer2\"]\n [Result \"1/2-1/2\"]\n"
              "1. e4 e5 2. Ke2 ");
    // Without moves only the six tag lines remain; coordinates are replaced by the tags.
    const std::string empty = ktNotation().writeFullNotation(Type::Algebraic, Format::PGN);
    // The six are Event, Site, Date, White, Black and Result.
    EXPECT_EQ(std::count(empty.begin(), empty.end(), '\n'), 6);
    EXPECT_EQ(game.writeFullNotation(Type::Coordinate, Format::PGN).find("e2-e4"),
              std::string::npos);
}

TEST(NotationWrite, LogFriendlyBreaksBeforeMoveNumbers) {
    ktBoard board;
    // Knights out and back until past move ten, so two-digit numbers appear.
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Four plies bring the knights home, so the same four texts stay playable in each round and
    // the optional can be dereferenced. The 24 plies make 12 numbered moves. Move 10 starts at i =
    // 18, and 18 % 4 = 2 picks f3g1, hence "10. Ng1" below.
    for (int i = 0; i < 24; ++i)
        ktMakeCoordinateMove(board, *ktReadCoordinateMove(board, shuffle[i % 4]));
    const std::string text = ktNotation(board).getLogFriendlyNotation();
    EXPECT_EQ(text.rfind("1. Nf3 Nf6\n 2. Ng1 Ng8\n 3. Nf3", 0), 0u) << text;
    EXPECT_NE(text.find("Nf6\n 10. Ng1 Ng8\n 11. Nf3"), std::string::npos) << text;
    // Twelve numbers give eleven breaks, because the first number has none before it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
}

TEST(NotationRead, Cases) {
    struct Case {
        const char* text;
        std::vector<std::string> moves;
    };
    const std::vector<std::string> italian{"e2->e4", "e7->e5", "g1->f3", "b8->c6"};
    // Variations nest but brace comments do not: in the row with "{nested {}" the first closing
    // brace ends the comment. The brackets then go from depth 2 to 0, and the one left over is
    // passed over. A result ends the reading, so "6. Re1" after 1/2-1/2 is not kept. Check signs
    // are not held against the position: Nf3+ is read although it gives no check.
    const Case cases[] = {
        {"1. e4 e5 2. Nf3 Nc6 ", italian},
        {"1. e4 e5 2. Nf3 Nc6", italian},  // the last move needs no space after it
        {"e4 e5 Nf3 Nc6", italian},        // a first character that is a move is kept
        {"1.e4 e5 2.Nf3 Nc6", italian},    // numbers glued to their moves
        {"1. e4 1... e5 2. Nf3 2...Nc6", italian},
        {"1. e4\r\ne5\n2.\tNf3   Nc6\r\n", italian},
        {" [Event \"Varnel Game\"]\n1. e4 {a comment here} e5 ", {"e2->e4", "e7->e5"}},
        {"[Event \"Varnel Game\"]\n[White \"A [strange] name\"]\n\n1. e4 {a comment} e5 ",
         {"e2->e4", "e7->e5"}},
        {"1. e4 $1 e5 $14 2. Nf3! Nc6?! ; a comment to the end of the line\n", italian},
        {"1. e4 (1. d4 d5 (1... Nf6 2. c4 {nested {}) e6)) e5 2. Nf3 Nc6", italian},
        {"1. Nf3+ ", {"g1->f3"}},
        {"1. f3 e5 2. g4 Qh4# 0-1", {"f2->f3", "e7->e5", "g2->g4", "d8->h4"}},
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. 0-0 1/2-1/2 6. Re1",
         {"e2->e4", "e7->e5", "g1->f3", "b8->c6", "f1->b5", "a7->a6", "b5->c6", "d7->c6",
          "e1->g1"}},
        {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O+",
         {"e2->e4", "e7->e5", "g1->f3", "b8->c6", "f1->c4", "g8->f6", "e1->g1"}},
        {"e2e4 e7e5 g1f3 b8c6", italian},  // coordinates, as engines write them
        {"1. e5 e4 ", {}},
        {"1. e4 {never closed e5 ", {"e2->e4"}},  // an open comment ends the reading
        {"", {}},
        {" ", {}},
    };
    for (const Case& c : cases) {
        ktNotation notation;
        notation.Read(c.text);
        EXPECT_EQ(Coordinates(notation.moves), c.moves) << '"' << c.text << '"';
    }
}

// The moves read as coordinate text from the game's start, promotions with the piece chosen.
std::string PlayedFromStart(const ktNotation& notation) {
    ktBoard board = notation.startBoard();
    std::string text;
    for (const auto& m : notation.moves) {
        const ktPlainMove plain = ktToPlain(*m);
        // The text is made before the move, while the piece is still on its starting square.
        text += (text.empty() ? "" : " ") + ktCoordinateText(board, plain);
        board.move(plain);
        // Puts the chosen piece on the board before the next move is written. After b7a8n the
        // following a8c7 is a knight's move, which a queen on a8 could not make.
        board.promote(plain.promotedTo);
    }
    return text;
}

// Game text as players paste it from files, sites, clipboards and our own writer.
TEST(NotationRead, ReadsRealLookingPgn) {
    struct Case {
        const char* name;
        std::string text;
        const char* moves;
    };
    const Case cases[] = {
        {"escaped quote in a tag", "[White \"A \\\"name\"]\n[Black \"x\"]\n\n1. e4 e5 *",
         "e2e4 e7e5"},
        {"escaped backslash before the closing quote",
         "[Event \"C:\\\\games\\\\\"]\n[Site \"] [\"]\n\n1. d4 d5 1/2-1/2", "d2d4 d7d5"},
        {"comment with brackets inside a variation",
         "1. e4 e5 (1... c5 ; the Sicilian :)\n2. Nf3) 2. Bc4 *", "e2e4 e7e5 f1c4"},
        {"nested variations with both comments",
         "1. e4 (1. d4 {main (rival)} d5 (1... Nf6 ; (not this\n 2. c4) 2. c4) 1... e5 $2 *",
         "e2e4 e7e5"},
        {"CR line ends", "[Event \"x\"]\r\r1. e4 ; a comment\re5\r2. Nf3 Nc6 *",
         "e2e4 e7e5 g1f3 b8c6"},
        {"CRLF line ends", "[Event \"x\"]\r\n\r\n1. e4 e5 {two\r\nlines} 2. Nf3 $1 Nc6 1-0\r\n",
         "e2e4 e7e5 g1f3 b8c6"},
        {"byte-order mark", "\xEF\xBB\xBF[Event \"x\"]\n\n1. d4 d5 *", "d2d4 d7d5"},
        {"glyphs after a space", "1. e4 ! e5 ?! 2. Nf3 !! Nc6 ? *", "e2e4 e7e5 g1f3 b8c6"},
        {"escape line", "% written by an old program\n1. e4 e5\n%another 2. d4\n2. Nf3 *",
         "e2e4 e7e5 g1f3"},
        {"result glued to the mate", "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#1-0",
         "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7"},
        {"en-passant mark glued to the move", "1. e4 Nf6 2. e5 d5 3. exd6e.p. exd6 *",
         "e2e4 g8f6 e4e5 d7d5 e5d6 e7d6"},
        {"clock comments", "1. e4 {[%clk 0:03:00]} 1... c5 {[%clk 0:02:59]} 2. Nf3 *",
         "e2e4 c7c5 g1f3"},
        {"promotion pieces in brackets",
         "[SetUp \"1\"]\n[FEN \"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1\"]\n\n1. bxa8(N) Ke7 2. Nc7 *",
         "b7a8n e8e7 a8c7"},
        {"bracketed queen with check", "[FEN \"4k3/2P5/8/8/8/8/8/4K3 w - - 0 1\"]\n1. c8(Q)+ Ke7 *",
         "c7c8q e8e7"},
        {"every promotion piece",
         "[FEN \"8/PPPP4/8/7k/8/8/4pppp/K7 w - - 0 1\"]\n1. a8=R f1=B 2. b8N g1=Q 3. c8(Q) h1N "
         "4. d8=B *",
         "a7a8r f2f1b b7b8n g2g1q c7c8q h2h1n d7d8b"},
        {"set-up position, black to move",
         "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n30... Kd7 31. e4 *",
         "e8d7 e2e4"},
    };
    for (const Case& c : cases) {
        ktNotation notation;
        notation.Read(c.text);
        EXPECT_EQ(PlayedFromStart(notation), c.moves) << c.name;
        // Running out of text and meeting a result both count as a normal end, with an empty
        // problem.
        EXPECT_EQ(notation.readProblem, "") << c.name;
    }
}

TEST(NotationRead, SaysWhyItStopped) {
    struct Case {
        const char* text;
        std::size_t moves;
        const char* problem;
    };
    // Moves read before the stop are kept, so "1. e4 {open" still yields one. The message quotes
    // the whole offending token, with control bytes spelled out as \x07. A starting position that
    // is refused leaves no board to play on, so no move is read at all.
    const Case cases[] = {
        {"1. e4 e5 2. Nf3 Nc6 1-0", 4, ""},
        {"1. e4 e5 2. Nf9", 2, "Stopped at \"Nf9\": not a move here"},
        {"Hello there", 0, "Stopped at \"Hello\": not a move here"},
        {"Hello\x07\x08there", 0, "Stopped at \"Hello\\x07\\x08there\": not a move here"},
        {"1. e4 {open", 1, "Stopped at a \"{\" that is never closed"},
        {"1. e4 (1. d4", 1, "Stopped at a \"(\" that is never closed"},
        // A promotion piece where no pawn promotes, or one a pawn cannot become.
        {"1. e4=Q e5", 0, "Stopped at \"e4=Q\": not a move here"},
        {"1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. bxc8=K", 8,
         "Stopped at \"bxc8=K\": not a move here"},
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4", 0,
         "The game's starting position is not valid: white must have exactly one king"},
    };
    for (const Case& c : cases) {
        ktNotation notation;
        notation.Read(c.text);
        EXPECT_EQ(notation.moves.size(), c.moves) << c.text;
        EXPECT_EQ(notation.readProblem, c.problem) << c.text;
    }
    // A board that shows only queens, or cannot set a position up, stops where it must.
    ktNotation queens;
    // Eight plies come before the knight promotion, and reading stops there. Rxc8 must not be
    // tried, since it would be judged in a position the game never had.
    queens.Read("1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. bxc8=N Rxc8",
                {.underPromotion = false});
    EXPECT_EQ(queens.moves.size(), 8u);
    EXPECT_EQ(queens.readStop, ktNotation::Stop::QueenOnly);
    EXPECT_EQ(queens.readStopAt, "\"bxc8=N\"");
    EXPECT_EQ(queens.readProblem, "Stopped at \"bxc8=N\": this board promotes to a queen only");
    ktNotation noSetUp;
    // The position is valid and e4 is playable in it, so the refusal comes from the option alone.
    noSetUp.Read("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n1. e4",
                 {.setUp = false});
    EXPECT_TRUE(noSetUp.moves.empty());
    EXPECT_EQ(noSetUp.readProblem,
              "This game starts from a set-up position, which this board cannot show");
    // A queen promotion, written any of the usual ways, is read.
    for (const char* promotion : {"bxc8=Q", "bxc8Q", "bxc8=Q+", "bxc8(Q)"}) {
        ktNotation notation;
        notation.Read(std::string("1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. ") + promotion);
        // The eight plies before it plus the promotion itself.
        EXPECT_EQ(notation.moves.size(), 9u) << promotion;
        EXPECT_TRUE(notation.readProblem.empty()) << notation.readProblem;
    }
}

TEST(NotationRead, LogsWhetherEachTokenWasAMove) {
    CapturedLog log;
    ktNotation notation;
    notation.Read("1. e4 e5 ");
    // The move number "1." is a token too and gives the first False. The extra parentheses keep
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"legitmove:False", "legitmove:True", "legitmove:True"}));
    log.lines.clear();
    notation.Read("1. e5 ");  // the impossible move ends the reading before its line
    EXPECT_EQ(log.lines, (std::vector<std::string>{"legitmove:False"}));
}

// Seeded random games through both formats: what the writer produces, the reader reads back.
TEST(NotationRead, ReadsBackWhatTheWriterWrites) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // The standard fixes the numbers mt19937 gives for a seed, and a plain remainder is used
        // below instead of a library distribution, whose results may differ between platforms. A
        // seed therefore names the same game everywhere, as long as the move list keeps its order.
        std::mt19937 random(seed);
        ktBoard board;
        for (int ply = 0; ply < 120; ++ply) {
            const ktBoard::MoveList legal = board.findStrictLegalMoves(board.whiteTurnToMove());
            // The strict list is empty at mate or stalemate. Leaving here also keeps the remainder
            // below from dividing by zero.
            if (legal.empty()) break;
            board.move(legal[random() % legal.size()]);
        }
        const ktNotation game(board);
        for (Format format : {Format::None, Format::PGN}) {
            ktNotation read;
            read.Read(game.writeFullNotation(Type::Algebraic, format));
            EXPECT_EQ(Coordinates(read.moves), Coordinates(game.moves)) << "seed " << seed;
        }
    }
}

TEST(NotationLoad, ReplaysWithTheGeneratorsRecords) {
    ktNotation notation;
    for (const char* text : {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "g8-f6", "e1-g1"}) {
        // No board is involved yet: the text gives two squares, and castling is just the king's
        // step from e1 to g1.
        notation.AddMove(text, Type::Coordinate);
    }
    notation.AddMove("0-0", Type::Coordinate);  // ignored, as are algebraic texts
    notation.AddMove("e4", Type::Algebraic);
    ASSERT_EQ(notation.moves.size(), 7u);

    CapturedLog log;
    ktBoard board;
    LoadGame(board, notation);
    ASSERT_EQ(board.moves().size(), 7u);
    // The typed text did not say castling. LoadGame looked the squares up among the legal moves
    // and played the record found there, which is why the pointers below differ.
    EXPECT_EQ(board.moves().back()->kind(), ktMoveKind::Castling);
    EXPECT_NE(board.moves().back(), notation.moves.back());
    // Squares count from a8 = 0 along each rank down to h1 = 63, so 61 is f1, and 2 is a white
    // rook.
    EXPECT_EQ(board.squares[61], 2);  // the rook came along
    EXPECT_TRUE(log.lines.empty());

    // A move the position does not allow is logged and made as it is.
    ktNotation odd;
    odd.AddMove("e2-e5", Type::Coordinate);
    ktBoard other;
    LoadGame(other, odd);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"couldn't find: e2->e5"}));
    // Square 28 is e5 and 1 is a white pawn. Nothing matched, so the notation's own record was
    // played, and the last check compares pointers to show it.
    EXPECT_EQ(other.squares[28], 1);
    EXPECT_EQ(other.moves().back(), odd.moves.back());
}

// The game of coordinate moves ("b7c8n" promotes to a knight) as the board made it: each
// promotion's record names the piece chosen.
namespace {
ktPgnGame PgnGame(std::initializer_list<const char*> moves) {
    ktPgnGame game;
    // The board is a temporary that dies with this statement, so its move list has to be taken
    // here.
    game.moves = Play(moves).moves();
    return game;
}
}  // namespace

TEST(NotationPgn, SevenTagRosterMarksAndResult) {
    ktPgnGame mate = PgnGame({"f2f3", "e7e5", "g2g4", "d8h4"});
    mate.white = "Ada \"The Fox\"";
    mate.black = "Bo";
    mate.date = "2026.12.24";
    // No result is set above, so the 0-1 comes from the mate on the board, as does the mark on
    // Qh4#. Quotes inside a name are written with a backslash.
    EXPECT_EQ(ktWritePgn(mate),
              "[Event \"Varnel\"]\n[Site \"?\"]\n[Date \"2026.12.24\"]\n[Round \"-\"]\n"
              "[White \"Ada \\\"The Fox\\\"\"]\n[Black \"Bo\"]\n[Result \"0-1\"]\n\n"
              "1. f3 e5 2. g4 Qh4# 0-1\n");

    // The knight chosen on promotion is written as such, and its next move as a knight's.
    const ktPgnGame knight = PgnGame(
        {"b2b4", "a7a5", "b4a5", "b8c6", "a5a6", "a8b8", "a6b7", "g8f6", "b7c8n", "e7e6", "c8d6"});
    const std::string text = ktWritePgn(knight);
    // An unfinished game gets "*" in both the tag and the movetext. Nd6+ shows that the replay put
    // a knight on c8: a queen there could not reach d6.
    EXPECT_NE(text.find("[Result \"*\"]\n\n1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. bxc8=N "
                        "e6 6. Nd6+ *\n"),
              std::string::npos)
        << text;

    // Today's date is not predictable, so just its shape is tested: four digits, two and two with
    // dots between make ten characters.
    const std::string date = ktPgnDate(std::time(nullptr));
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], '.');
    EXPECT_EQ(date[7], '.');
}

// Seeded random games written as standard PGN, check and mate marks and result included, read
// back move for move; long games also wrap their movetext over several lines.
TEST(NotationPgn, ReaderReadsStandardPgnBack) {
    // Held for its sink alone, which keeps the reader's line for each token out of the test
    // output.
    const CapturedLog quiet;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 random(seed);
        ktBoard board;
        for (int ply = 0; ply < 200; ++ply) {
            const ktBoard::MoveList legal = board.findStrictLegalMoves(board.whiteTurnToMove());
            if (legal.empty()) break;
            board.move(legal[random() % legal.size()]);
        }
        ktPgnGame game;
        game.moves = board.moves();
        game.white = "White player";
        ktNotation read;
        read.Read(ktWritePgn(game));
        EXPECT_EQ(Coordinates(read.moves), Coordinates(game.moves)) << "seed " << seed;
        // Equal moves are not enough: the closing result must also be accepted as a normal end.
        EXPECT_EQ(read.readProblem, "") << "seed " << seed;
    }
}

TEST(CoordinateMove, ReadsAndWritesWithOneUnderPromotionRule) {
    std::string error;
    ktBoard board = *ktBoard::fromFen("r3k3/1P6/8/8/8/8/8/R3K2R w KQq - 0 1", error);
    struct Case {
        const char* text;
        bool named;
        int promotionKind;
    };
    // Kinds are the board's piece numbers: 2 rook, 3 knight, 4 bishop, 5 queen. With no letter
    // b7b8 means a queen. A king, a capital letter, or a letter on a move that does not promote
    // makes the whole text name no move.
    const Case cases[] = {
        {"e1g1", true, 0},   {"a1a8", true, 0},   {"b7b8", true, 5},  {"b7a8q", true, 5},
        {"b7a8n", true, 3},  {"b7b8r", true, 2},  {"b7b8b", true, 4}, {"b7b8k", false, 0},
        {"b7b8Q", false, 0}, {"e1e2q", false, 0}, {"e1e3", false, 0}, {"e1", false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ktPlainMove> m = ktReadCoordinateMove(board, c.text);
        ASSERT_EQ(m.has_value(), c.named) << c.text;
        if (!m) continue;
        EXPECT_EQ(m->promotedTo, c.promotionKind) << c.text;
        // Written back, a promotion carries its chosen letter and anything else its four letters.
        const std::string written = ktCoordinateText(board, *m);
        EXPECT_EQ(written.substr(0, 4), std::string(c.text).substr(0, 4)) << c.text;
        // The letter is written even when it was left out on reading, so b7b8 comes back as b7b8q.
        EXPECT_EQ(written.size(), c.promotionKind == 0 ? 4u : 5u) << c.text;
    }
    EXPECT_EQ(ktCoordinateText(board, ktPlainMove{}), "0000");

    // Making a knight promotion leaves a knight where the board would have put a queen.
    ktMakeCoordinateMove(board, *ktReadCoordinateMove(board, "b7a8n"));
    EXPECT_EQ(board.squares[0], 3);
    // Choosing the knight belongs to the same move and adds no second entry to the list.
    EXPECT_EQ(board.moves().size(), 1u);
}
