// The flat board's game flow: starting, the computer's turns, the end of a game, the buttons
// and the clipboard.
#include "chess/board2d/ktChessBoardScript.h"

#include <algorithm>

#include "chess/ai/engine/ktEngine.h"
#include "chess/board2d/ktChessPieceScript.h"
#include "chess/board2d/ktGameOverScript.h"
#include "chess/board2d/ktMenuScript.h"
#include "chess/board2d/ktSquareScript.h"
#include "chess/logic/ktGlobal.h"
#include "chess/notation/ktNotation.h"
#include "common/quote.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace {

constexpr platform::Color kSuggestionColor{0.0f, 0.5f, 0.0f, 1.0f};
constexpr double kMessageSeconds = 4.0;

}  // namespace

ktChessBoardScript::ktChessBoardScript(std::function<void(ktChessBoardScript&)> setUp)
    : _setUp(std::move(setUp)) {}

// The order matters: the scene's fields come first, then the squares, which _placePieces looks up
// by name, and the engine before the first computer turn can start.
void ktChessBoardScript::onCreate() {
    if (_setUp) _setUp(*this);
    _getSquares();
    _placePieces();
    _engine = object().getComponent<ktEngine>();
    if (Mode == BoardMode::EngineVsPlayer) _startEngineIfItsTurn();
}

// The mode names White's player first. In PlayerVsPlayer both colours are human; in EngineVsEngine
// neither is, so playerCanMove stays false throughout.
bool ktChessBoardScript::_humanPlayerIsWhite() const {
    return Mode == BoardMode::PlayerVsPlayer || Mode == BoardMode::PlayerVsEngine;
}

bool ktChessBoardScript::_humanPlayerIsBlack() const {
    return Mode == BoardMode::PlayerVsPlayer || Mode == BoardMode::EngineVsPlayer;
}

// Looks only at the mode and the side to move, not at whether the game has ended.
bool ktChessBoardScript::playerCanMove() const {
    return (_humanPlayerIsBlack() && !whiteTurnToMove) ||
           (_humanPlayerIsWhite() && whiteTurnToMove);
}

void ktChessBoardScript::StartGame(BoardMode mode) {
    Mode = mode;
    _start();
}

void ktChessBoardScript::_start() {
    // Stopped before the board changes, since a running search belongs to the old position.
    _stopSearch();
    _startFen.clear();
    _setBoardTo(ktBoard());
    // A human who plays Black alone sees the board from Black's side; every other game starts
    // from White's.
    if (_turned != (Mode == BoardMode::EngineVsPlayer)) FlipBoard();
    _startEngineIfItsTurn();
}

// Replaces the game and rebuilds everything shown from it. The lists and counters are reset before
// _placePieces, which appends to them, and a drag in progress is dropped because its object may be
// dealt out as another piece. The board is taken by value, so RevertLastMove can pass
// _abstractBoard itself.
void ktChessBoardScript::_setBoardTo(ktBoard board) {
    _abstractBoard = std::move(board);
    _livePieces.clear();
    _deadPieces.clear();
    _deadWhitePieces = 0;
    _deadBlackPieces = 0;
    if (blackCapturedBacking != nullptr) blackCapturedBacking->setActive(false);
    _downPiece = nullptr;
    whiteTurnToMove = _abstractBoard.whiteTurnToMove();
    _placePieces();
}

void ktChessBoardScript::onUpdate() {
    // Picks up pieces that were only flagged dead, as en passant does. Removal from _livePieces
    // waits for the next loop, since erasing here would invalidate this one.
    for (ktChessPieceScript* piece : _livePieces) {
        if (piece->dead &&
            std::find(_deadPieces.begin(), _deadPieces.end(), piece) == _deadPieces.end())
            _setDeadPiece(piece);
    }
    for (auto it = _deadPieces.rbegin(); it != _deadPieces.rend(); ++it)
        std::erase(_livePieces, *it);
    const platform::Input& input = scene().input();
    if (_downPiece != nullptr) _followPointer(*_downPiece, input.pointerPosition());
    if (input.controlChordPressed(platform::Key::C)) _copyGameToClipboard();
    if (input.controlChordPressed(platform::Key::V)) _pasteGameFromClipboard();
}

// --- The computer ---

void ktChessBoardScript::_stopSearch() {
    // Cancels both ways a computer move can still come: the pause between two computer moves and
    // the search itself.
    stopRoutine(_nextEngineMove);
    _nextEngineMove = 0;
    if (_engine != nullptr) _engine->StopThreadIfRunning();
}

bool ktChessBoardScript::_searching() const {
    return _engine != nullptr && _engine->searching();
}

// May be called after any change of position: it does nothing without an engine, on a human's
// turn, while the game-over panel is up or when no legal move exists.
void ktChessBoardScript::_startEngineIfItsTurn() {
    if (_engine == nullptr || playerCanMove() || _gameOverScreen != nullptr) return;
    if (_abstractBoard.findStrictLegalMoves(whiteTurnToMove).empty()) return;
    // Also ends a search begun for an earlier position, so its answer is not played on this one.
    _stopSearch();
    _engine->MakeMove(_abstractBoard, whiteTurnToMove,
                      [this](const std::shared_ptr<ktSimpleMove>& m) { _engineCallback(m); });
}

platform::Routine ktChessBoardScript::_engineAfterPause() {
    co_await platform::waitSeconds(engineVsEnginePause);
    // Cleared first, because _startEngineIfItsTurn calls _stopSearch, which would otherwise stop
    // this very routine while it runs.
    _nextEngineMove = 0;
    _startEngineIfItsTurn();
}

// Each rejected move is erased from the engine's list and the new front is tried. With A, B, C and
// A illegal, the list becomes B, C and B is tested next; an exhausted list gives null. Needs
// _engine, so it is called only from the engine's callbacks.
std::shared_ptr<ktSimpleMove> ktChessBoardScript::_firstLegal(std::shared_ptr<ktSimpleMove> move) {
    while (move) {
        if (_abstractBoard.verifyLegality(move)) return move;
        auto& moves = _engine->Moves;
        std::erase(moves, move);
        move = moves.empty() ? nullptr : moves.front();
    }
    return nullptr;
}

void ktChessBoardScript::_engineCallback(std::shared_ptr<ktSimpleMove> move) {
    // An answer that arrives when it is a human's turn is dropped.
    if (playerCanMove()) return;
    move = _firstLegal(std::move(move));
    if (!move) {
        _checkGameOver();
        return;
    }
    _makeMove(move);
    // Computer against computer goes on by itself, a moment after each move.
    if (Mode == BoardMode::EngineVsEngine && _gameOverScreen == nullptr &&
        object().activeInHierarchy())
        _nextEngineMove = startRoutine(_engineAfterPause());
}

void ktChessBoardScript::SuggestMove() {
    // A request during a search is ignored instead of restarting it.
    if (!playerCanMove() || _engine == nullptr || _searching()) return;
    if (_abstractBoard.findStrictLegalMoves(whiteTurnToMove).empty()) return;
    _engine->MakeMove(_abstractBoard, whiteTurnToMove,
                      [this](const std::shared_ptr<ktSimpleMove>& m) { _engineSuggestion(m); });
}

void ktChessBoardScript::_engineSuggestion(std::shared_ptr<ktSimpleMove> move) {
    if (!playerCanMove()) return;
    // The move is checked against the current board but not played; only its two squares are
    // marked.
    if (move = _firstLegal(std::move(move)); move) _suggestMove(*move);
}

void ktChessBoardScript::_suggestMove(const ktSimpleMove& move) {
    for (std::uint8_t square : {move.from, move.to}) {
        if (ktSquareScript* s = _getSquare(std::string(ktGlobal::SquareNames[square])))
            s->highlightTemporarily(kSuggestionColor);
    }
}

// --- The end of a game ---

void ktChessBoardScript::_checkGameOver() {
    // This is the side to move, so at checkmate it is the loser. If Black is mated, white is false
    // and _gameOver(true, false) reports White's win.
    const bool white = _abstractBoard.whiteTurnToMove();
    const ktPositionState state = _abstractBoard.positionState();
    if (state == ktPositionState::Checkmate) {
        _gameOver(!white, white);
        // With two humans one of them has always won, so the winning sound plays; with two
        // computers it never does.
        const bool humanWon = (white && _humanPlayerIsBlack()) || (!white && _humanPlayerIsWhite());
        playSound(humanWon ? winSound : loseSound);
    } else if (state == ktPositionState::Stalemate) {
        _gameOver(false, false);
        // Mate and stalemate are tested before the automatic draws, so a mating move wins even
        // when it also completes a draw limit. A plain check comes last and sounds only if the
        // game goes on.
        playSound(loseSound);
    } else if (const std::string why = _automaticDraw(); !why.empty()) {
        _gameOver(false, false, why);
        playSound(loseSound);
    } else if (state == ktPositionState::Check) {
        playSound(checkSound);
    }
}

std::string ktChessBoardScript::_automaticDraw() const {
    // With the computer on both sides nobody can claim a draw, so such a game ends at the limits
    // the rules of chess set without a claim. Games with a human go on as before.
    if (Mode != BoardMode::EngineVsEngine) return "";
    if (_abstractBoard.fivefoldRepetition())
        return ktText(translate, "draw fivefold", "The same position for the fifth time");
    if (_abstractBoard.seventyFiveMoveRule()) {
        return ktText(translate, "draw seventy-five",
                      "Seventy-five moves without a capture or a pawn move");
    }
    return "";
}

void ktChessBoardScript::_gameOver(bool whiteWins, bool blackWins, const std::string& reason) {
    const std::string text = whiteWins   ? ktText(translate, "white wins", "White Wins!")
                             : blackWins ? ktText(translate, "black wins", "Black Wins!")
                                         : ktText(translate, "draw", "It's a draw!");
    // One panel at a time: a repeated report of the same ending changes nothing.
    if (_gameOverScreen != nullptr || !gameOverScreen) return;
    _gameOverScreen = &gameOverScreen(scene());
    if (auto* panel = _gameOverScreen->getComponentInChildren<ktGameOverScript>())
        panel->initialize(
            text, reason, [this] { ResetBoard(); }, [this] { MainMenu(); });
}

void ktChessBoardScript::_closeGameOverScreen() {
    if (_gameOverScreen == nullptr) return;
    scene().log().write("destroying:" + _gameOverScreen->name());
    scene().destroy(*_gameOverScreen);
    // A null pointer here also means the game is open; while it is set, _startEngineIfItsTurn
    // refuses to search.
    _gameOverScreen = nullptr;
}

// --- Buttons ---

void ktChessBoardScript::ResetBoard() {
    scene().log().write("reset");
    _stopSearch();
    _setBoardTo(ktBoard());
    // Closed before StartGame, or the computer could not open the new game as White.
    _closeGameOverScreen();
    StartGame(Mode);
}

void ktChessBoardScript::RevertLastMove() {
    scene().log().write("reverting");
    _stopSearch();
    if (_abstractBoard.moves().empty()) return;
    _abstractBoard.revert();
    // Updated between the two steps because playerCanMove reads it. After 1. e4 e5 against a
    // computer playing Black, the first step removes e5 and leaves Black to move, so e4 goes too.
    // If the computer has not yet replied to e4, one step is enough.
    whiteTurnToMove = _abstractBoard.whiteTurnToMove();
    // Against the computer, back to the human's turn: its reply goes too.
    if (!playerCanMove() && Mode != BoardMode::EngineVsEngine && !_abstractBoard.moves().empty())
        _abstractBoard.revert();
    _closeGameOverScreen();
    _setBoardTo(std::move(_abstractBoard));
    _resetSquares();
    // Needed when the only move taken back was the computer's opening move: the board is empty of
    // moves and the computer has to begin again.
    _startEngineIfItsTurn();
}

void ktChessBoardScript::MainMenu() {
    // The engine's callback holds this object's pointer, so the search ends before the object is
    // destroyed at the bottom.
    _stopSearch();
    _closeGameOverScreen();
    if (mainMenu) {
        // The menu comes back set to the game just left.
        if (auto* menu = mainMenu(scene()).getComponentInChildren<ktMenuScript>())
            menu->ShowMode(Mode);
    }
    scene().destroy(object());
}

// --- Copy and paste ---

void ktChessBoardScript::_copyGameToClipboard() {
    ktNotation game(_abstractBoard);
    // Carries over the position a pasted game began from, so the copied text does not claim the
    // normal start position.
    game.startFen = _startFen;
    const std::string text =
        game.writeFullNotation(ktNotation::NotationType::Algebraic, ktNotation::FormatType::None);
    const bool copied = scene().system().setClipboardText(text);
    _showMessage(copied
                     ? ktText(translate, "game copied", "Game copied")
                     : ktText(translate, "clipboard failed", "The clipboard could not be written"));
}

void ktChessBoardScript::_pasteGameFromClipboard() {
    const std::string text = scene().system().clipboardText();
    scene().log().write("Pasted game from clipboard: " + varnel::common::quotedInput(text));
    ktNotation notation;
    // This board shows every promotion as a queen.
    notation.Read(text, {.underPromotion = false});
    const ktReadStopText why = ktTextOf(notation.readStop);
    // Reading may stop partway. The moves before that point are still loaded, and this text is
    // then added to the success message.
    const std::string problem =
        notation.readStop == ktNotation::Stop::None
            ? std::string()
            : ktFillWord(ktText(translate, why.key, why.english), notation.readStopAt);
    // A starting position without moves is enough to load.
    if (notation.moves.empty() && notation.startFen.empty()) {
        // Nothing readable: the game on the board stays.
        _showMessage(problem.empty()
                         ? ktText(translate, "nothing pasted", "No moves in the pasted text")
                         : problem);
        return;
    }
    _stopSearch();
    // The game is built on a local board and handed over whole, after the search on the old one
    // has stopped.
    ktBoard board = notation.startBoard();
    LoadGame(board, notation);
    _startFen = notation.startFen;
    // Closed before _checkGameOver below, which could not show the pasted game's result while an
    // old panel is up.
    _closeGameOverScreen();
    _setBoardTo(std::move(board));
    _resetSquares();
    // "{n}" in the text stands for the number of moves (no digit: Arabic and Persian texts
    // come back with their digits turned).
    std::string pasted = notation.moves.size() == 1
                             ? ktText(translate, "pasted one move", "Pasted 1 move")
                             : ktText(translate, "pasted moves", "Pasted {n} moves");
    if (const auto at = pasted.find("{n}"); at != std::string::npos)
        pasted.replace(at, 3, std::to_string(notation.moves.size()));
    _showMessage(problem.empty() ? pasted : pasted + ". " + problem);
    // Runs before the engine starts: if the pasted game is already over, the new panel keeps the
    // computer from moving.
    _checkGameOver();
    _startEngineIfItsTurn();
}

void ktChessBoardScript::_showMessage(const std::string& text) {
    if (messageText == nullptr) return;
    messageText->setText(text);
    if (messageBox != nullptr) messageBox->setActive(true);
    // Restarts the four seconds. Without this, a message shown three seconds after another would
    // vanish after one second, when the first timer ran out.
    stopRoutine(_messageTimer);
    _messageTimer = startRoutine(_hideMessageLater());
}

platform::Routine ktChessBoardScript::_hideMessageLater() {
    co_await platform::waitSeconds(kMessageSeconds);
    if (messageBox != nullptr) messageBox->setActive(false);
}

void ktChessBoardScript::playSound(const Clip& clip) {
    if (!clip) return;
    // The sound source is added on first use and shared by all the board's sounds.
    auto* player = object().getComponent<platform::SoundSource>();
    if (player == nullptr) player = &object().addComponent<platform::SoundSource>();
    player->clip = clip;
    player->play();
}
