#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chess/board2d/ktTexts.h"
#include "chess/logic/ktBoard.h"
#include "platform/core/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/sprite.hpp"

class ktChessPieceScript;
class ktEngine;
class ktSquareScript;
namespace platform {
class MeshRenderer;
class Scene;
class SceneObject;
class Text;
}  // namespace platform

// The flat board's controller: it owns the game's ktBoard, lays the piece sprites out from it,
// takes the player's drags, asks the ktEngine on the same object for the computer's moves and
// suggestions, and copies and pastes the game as algebraic text. Main thread only; the search
// works on its own copy of the board, so the board here may be read while it runs.
class ktChessBoardScript : public platform::ComponentOf<ktChessBoardScript> {
  public:
    /// Who is human.
    enum class BoardMode {
        PlayerVsPlayer = 0,
        PlayerVsEngine = 1,
        EngineVsPlayer = 2,
        EngineVsEngine = 3
    };
    /// Builds an object of the scene (the game-over panel, the menu) and returns it.
    using Template = std::function<platform::SceneObject&(platform::Scene&)>;
    using Clip = std::shared_ptr<const platform::SoundClip>;
    using SpriteRef = std::shared_ptr<const platform::Sprite>;

    /// `setUp` fills in the scene's fields; it runs when the component is created, before the
    /// board finds its squares and pieces.
    explicit ktChessBoardScript(std::function<void(ktChessBoardScript&)> setUp = {});

    // Set by the scene.
    Clip moveSound, checkSound, winSound, loseSound;
    SpriteRef borderUnflipped, borderFlipped;
    platform::SceneObject* flipTarget = nullptr;  ///< the board picture, turned by FlipBoard
    /// A light unit square in the picture, stretched behind Black's captured pieces while
    /// there are any, so that they show on the dark background.
    platform::SceneObject* blackCapturedBacking = nullptr;
    Template gameOverScreen;                      ///< makes the game-over panel
    Template mainMenu;                            ///< makes the menu
    platform::MeshRenderer* border = nullptr;     ///< shows the border sprite
    platform::Text* messageText = nullptr;        ///< shows short messages (copy, paste)
    platform::SceneObject* messageBox = nullptr;  ///< shown while a message is
    double engineVsEnginePause = 0.6;             ///< seconds between computer moves
    ktTranslate translate;                        ///< the texts' language (none: English)

    bool whiteTurnToMove = true;
    bool highlightLastMove = true;
    bool highlightLegalMoves = true;
    BoardMode Mode = BoardMode::PlayerVsEngine;

    /// Starts a new game in `mode`; the computer starts when it plays White.
    void StartGame(BoardMode mode);
    void StartPlayerVsPlayer() { StartGame(BoardMode::PlayerVsPlayer); }
    void StartPlayerVsEngine() { StartGame(BoardMode::PlayerVsEngine); }
    void StartEngineVsPlayer() { StartGame(BoardMode::EngineVsPlayer); }

    /// A new game in the same mode.
    void ResetBoard();
    /// Takes back moves until it is a human's turn again (one or two half-moves).
    void RevertLastMove();
    /// Back to the menu; the board object goes.
    void MainMenu();
    /// Turns the board picture round, the pieces staying upright.
    void FlipBoard();
    /// Marks the computer's choice for the side to move for 5 seconds.
    void SuggestMove();

    /// The game.
    const ktBoard& board() const { return _abstractBoard; }
    /// Whether a human may move now.
    bool playerCanMove() const;
    /// The game-over panel while it is shown.
    platform::SceneObject* gameOverScreenShown() const { return _gameOverScreen; }
    /// The pieces on the board and those captured.
    const std::vector<ktChessPieceScript*>& livePieces() const { return _livePieces; }
    const std::vector<ktChessPieceScript*>& deadPieces() const { return _deadPieces; }
    /// The square named p ("e4"), or none.
    ktSquareScript* _getSquare(const std::string& p) const;
    /// The live piece standing on p, or none.
    ktChessPieceScript* _getPieceOn(const std::string& p) const;

  protected:
    void onCreate() override;
    void onUpdate() override;

  private:
    bool _humanPlayerIsWhite() const;
    bool _humanPlayerIsBlack() const;
    void _getSquares();
    void _start();
    void _setBoardTo(ktBoard board);
    void _placePieces();
    void _setDeadPiece(ktChessPieceScript* cp);
    void _pieceDown(ktChessPieceScript* piece);
    void _pieceUp(ktChessPieceScript* piece);
    void _followPointer(ktChessPieceScript& piece, platform::Vec2 screen);
    ktSquareScript* _findSquareAt(platform::Vec3 position) const;
    void _makeMove(const std::shared_ptr<ktSimpleMove>& move);
    void _engineCallback(std::shared_ptr<ktSimpleMove> move);
    void _engineSuggestion(std::shared_ptr<ktSimpleMove> move);
    // The first candidate, from move on down the engine's list, that the rules accept.
    std::shared_ptr<ktSimpleMove> _firstLegal(std::shared_ptr<ktSimpleMove> move);
    void _suggestMove(const ktSimpleMove& move);
    void _startEngineIfItsTurn();
    void _stopSearch();
    bool _searching() const;
    platform::Routine _engineAfterPause();
    void _checkGameOver();
    void _gameOver(bool whiteWins, bool blackWins, const std::string& reason = "");
    // Why an engine-only game is drawn without a claim, in the player's language; "" when not.
    std::string _automaticDraw() const;
    void _closeGameOverScreen();
    void _resetSquares();
    void _copyGameToClipboard();
    void _pasteGameFromClipboard();
    void _showMessage(const std::string& text);
    platform::Routine _hideMessageLater();
    void playSound(const Clip& clip);

    std::function<void(ktChessBoardScript&)> _setUp;
    platform::SceneObject* _gameOverScreen = nullptr;
    ktBoard _abstractBoard;
    bool _turned = false;   // FlipBoard has the board seen from Black's side
    std::string _startFen;  // the position a pasted game started from; empty: the start position
    std::vector<ktChessPieceScript*> _livePieces;
    std::vector<ktChessPieceScript*> _deadPieces;
    ktEngine* _engine = nullptr;
    std::int32_t _deadWhitePieces = 0;
    std::int32_t _deadBlackPieces = 0;
    ktChessPieceScript* _downPiece = nullptr;
    std::vector<ktSquareScript*> _squares;
    platform::RoutineId _nextEngineMove = 0;
    platform::RoutineId _messageTimer = 0;
};
