#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chess/logic/ktBoard.h"
#include "game/arm/ArmHost.h"
#include "game/match/KeptMatch.h"
#include "game/match/MatchLinks.h"
#include "game/match/MoveText.h"
#include "game/match/PieceDrag.h"
#include "game/match/TablePieces.h"
#include "game/match/WatchedGame.h"
#include "platform/core/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

class Arm;
class Localization;
class PlayerName;
class Square;

// The match controller of the 3D table: owns the rules board of the running match, passes
// the turn, turns touches into moves, hands every move to the mover's arm, and ends the
// match with its celebration. Scene references are set when the scene is built.
class Game : public platform::ComponentOf<Game>, public ArmHost {
  public:
    // The kinds of match.
    // Watch: a recorded game played by the arms, move by move.
    enum class GameMode : std::int32_t { OnePlayer = 0, TwoPlayer = 1, MultiPlayer = 2, Watch = 3 };
    // The computer's level (0 to 3) until the player picks one in the menu.
    static constexpr int kDefaultDifficulty = 2;

    std::vector<platform::SceneObject*> whitePieces;  // [12] king, [14] knight, [15] queen
    std::vector<platform::SceneObject*> blackPieces;  // the same roles for black
    std::vector<Square*> allSquares;                  // 64 squares; [8i + j] is squares[i][j]
    std::array<Arm*, 2> arm{};                        // [0] moves white, [1] black
    std::array<PlayerName*, 2> playerNames{};         // the two name banners
    platform::Vec3 circleScale{0.0f};                 // pulsing scale of the highlight rings
    platform::SceneObject* trophy = nullptr;          // shown when a match is won
    platform::SceneObject* handShake = nullptr;       // shown when a match is drawn
    platform::SceneObject* thinkingBar = nullptr;     // the computer's progress bar
    platform::SceneObject* thinkingFrame = nullptr;   // its frame
    platform::SceneObject* messageBox = nullptr;      // message panel with a child "Label"
    platform::SceneObject* notice = nullptr;  // a passing notice with a child "Label"; optional
    std::array<platform::UiRect*, 2> optionButtons{};  // promotion: [0] knight, [1] queen
    platform::UiRect* winnerName = nullptr;            // the end's plate, its caption on child 0
    Localization* localization = nullptr;              // the interface texts; none: keys shown
    platform::SceneObject* cam = nullptr;              // the camera, shaken at the end
    platform::SceneObject* camParent = nullptr;        // turned about y to face a side
    // Soft marks laid on the last move's two squares, from and to; optional.
    std::array<platform::SceneObject*, 2> lastMoveMarks{};
    platform::SceneObject* takeBackButton = nullptr;   // shown while a move can be taken back
    platform::SceneObject* resignButton = nullptr;     // shown while a local match runs
    platform::SceneObject* claimDrawButton = nullptr;  // shown while a draw can be claimed
    platform::SceneObject* watchControls = nullptr;    // the watch mode's controls
    platform::Text* playPauseCaption = nullptr;        // "Pause" while playing, else "Play"
    platform::Text* speedCaption = nullptr;            // "1x", "2x" or "4x"
    std::array<std::string, 2> playPauseTexts{"Pause", "Play"};  // in the interface language
    WatchedGame watched;                                         // the game the watch mode plays
    bool watchPaused = false;                                    // the watch mode waits for a step
    int watchSpeed = 1;                                          // 1, 2 or 4 times the match's pace
    int currentPlayer = 0;                                       // side to move: 0 white, 1 black
    bool gameFinished = true;                                    // no match runs, or it has ended
    MatchMenu* menuScript = nullptr;                             // the main menu; none yet
    GameMode gameMode = GameMode::OnePlayer;                     // set before a match starts
    std::array<std::string, 2> playerNameStrings;                // names of player 1 and player 2
    int playerSide = 0;  // one player: the side the player plays, 0 white or 1 black
    ComputerPlayer* chessEngine = nullptr;   // the computer opponent
    MatchSession* networkManager = nullptr;  // the online session, if any
    platform::Settings* settings = nullptr;  // stored settings (settings_keys::kDifficulty)
    std::array<std::array<Square*, 8>, 8> squares{};           // built at start-up from allSquares
    std::map<std::string, Square*, std::less<>> squareLookup;  // square name to square
    std::shared_ptr<ktBoard> abstractBoard;                    // rules board of the running match

    ktBoard::MoveList legalMoves;                            // legal moves of the side to move
    ktBoard::MoveList selectedMoves;                         // legal moves of the selected piece
    std::shared_ptr<ktSimpleMove> currentMove;               // the move being played
    std::vector<platform::SceneObject*> currentWhitePieces;  // white models in play
    std::vector<platform::SceneObject*> currentBlackPieces;  // black models in play
    TablePieces tablePieces;                                 // which model stands on which square
    Square* selectedSquare = nullptr;                        // square of the selected piece
    Square* checkmateSquare = nullptr;                       // king square showing the check mark
    float circleTimer = 0.0f;                                // phase of the ring pulse, radians
    bool animateCircle = false;                              // the ring pulse runs
    bool animateOptions = false;                             // the promotion buttons pulse
    float optionTimer = 0.0f;                                // phase of the button pulse
    platform::SoundSource* checkmateSound = nullptr;         // check or mate
    platform::SoundSource* applauseSound = nullptr;          // end of a match
    platform::SoundSource* emojiSound = nullptr;             // an emoji bubble pops up
    std::vector<std::shared_ptr<const platform::Sprite>> emojiSprites;  // picture of emoji k
    std::vector<platform::SceneObject*> emojiButtons;  // [0] the toggle; [i] sends emoji i - 1
    std::array<platform::UiRect*, 2> emoji{};          // bubbles: [0] this device's, [1] opponent's
    std::array<std::int32_t, 2> emojiState{2, 2};      // 0 growing, 1 holding, 2 shrinking or gone
    std::array<float, 2> emojiTimer{1.0f, 1.0f};       // progress of the phase, 0..1
    float camRotFrom = 0.0f;                           // camera turn start, degrees
    float camRotTo = 0.0f;                             // camera turn end, degrees
    float camTimer = 1.0f;                             // camera turn progress; 1 when none
    platform::Color orange{1.0f, 0.75f, 0.0f, 1.0f};   // movable pieces, selected piece
    platform::Color red{1.0f, 0.45f, 0.0f, 1.0f};      // target squares

    // Starts a match in gameMode with playerNameStrings.
    void StartGame();
    // The computer's move arrived (main thread).
    void DoComputerMove(const std::shared_ptr<ktSimpleMove>& move);
    // Adds a promotion copy to the pieces of the side to move, standing on the promotion square.
    void AddToCurrentPieces(platform::SceneObject& t) override;
    // squareLookup[SquareNames[n]].
    Square& GetSquare(std::uint8_t n);
    // Colours and text of banner `index`.
    void SetPlayerName(platform::Color backColor, platform::Color textColor,
                       const std::string& text, int index);
    // The name of the side (0 white, 1 black): player 1's name for white, except when the
    // player plays black against the computer.
    const std::string& SideName(int side) const;
    // Whether the computer is to move in a one-player match.
    bool IsComputersTurn() const;
    // Whether this device hosts the online session.
    bool GetIsServer() const;
    // In an online match, whether it is the remote player's turn.
    bool IsMultiplayerAndNotPlayersTurn() const;
    // The back control: leaves the match and resets the table.
    void BackButtonPressed();
    // Shows the emoji toggle with the row closed and both bubbles, or hides all of them.
    void EnableEmojis(bool enable);
    // Opens or closes the row of emoji buttons.
    void ShowEmojiOptions(bool show);
    // Every emoji button: 0 the toggle, i sends emoji i - 1.
    void EmojiButtonPressed(int index);
    // Pops up bubble `player` (0 this device, 1 the opponent) with picture `emojiIndex`; a number
    // without a picture is dropped with a log line.
    void ShowEmoji(int player, int emojiIndex);
    // Whether emoji `emojiIndex` has a picture.
    bool HasEmoji(int emojiIndex) const;
    // Ends the match and shows `message` (the opponent has gone).
    void LeaveGame(const std::string& message);
    // Keeps `text` on the notice until it is called again with the empty text; a passing
    // notice meanwhile shows for its moment and then gives way to it again.
    void HoldNotice(const std::string& text);
    // Puts every piece back and makes a new rules board.
    void ResetBoard();

    // A touch on a square that can be touched now: a movable piece's or a target of the selection.
    void SquarePressed(Square& square);
    // The pointer went down at `at` on a square that can be touched now: a touch, and on a
    // movable piece the start of a possible drag.
    void SquareTouched(Square& square, platform::Vec2 at);
    // The pointer went down at `at` on a piece model or the table: it counts for the square the
    // piece stands on when that square can be touched now; anything else clears the selection.
    void TablePressed(const platform::SceneObject& touched, platform::Vec2 at);
    // The pointer that went down on a square, piece or the table moved to `at`: once it has
    // left the spot of the press on a movable piece, the piece is selected and carried under it.
    void PointerDragged(platform::Vec2 at);
    // That pointer went up at `at`: a carried piece goes back to its square, and plays its move
    // when it was let go over one of its targets; over its own square it stays selected;
    // anywhere else the selection goes. A press that did not move is a touch only.
    void PointerReleased(platform::Vec2 at);
    // Puts the selected piece down: every movable piece shows its ring again.
    void ClearSelection();
    // The legal move from `from` to `to`, or none.
    std::shared_ptr<ktSimpleMove> GetMove(const Square& from, const Square& to) const;
    // Shows or hides the rings of every movable piece.
    void HighlightPieces(bool show);
    // Hides the targets of the selected piece and forgets them.
    void ClearSelectedMoves();
    // Whether a legal move starts on `square`.
    bool IsLegalMoveFromSquare(const Square& square) const;
    // Applies a move text from the other device; anything that does not fit the turn is
    // dropped with a log line.
    void RecievedMultiplayerMove(const std::string& moveString);
    // The promoted pawn is down beside the board: the mover chooses.
    void ShowPromotionOption() override;
    // The promotion choice: 0 a knight, 1 a queen.
    void OptionChosen(int option);
    // Takes back the last move of a local match (against the computer the player's move and
    // the reply): after the arm's move under way and with the search stopped, the arms carry
    // the pieces back and the side whose move it was moves again. Ignored when CanTakeBack is
    // false.
    void TakeBackPressed();
    // Whether a local match runs with a move to take back and no promotion choice pending.
    bool CanTakeBack() const;
    // The player (against the computer) or the side to move (two players) gives up, once the
    // arm's move under way is down: the opponent's celebration follows, as after mate.
    void ResignPressed();
    // Whether a local match runs, so that a player can resign.
    bool CanResign() const;
    // Ends the match drawn with the handshake, when CanClaimDraw.
    void ClaimDrawPressed();
    // Whether a player of this device is to move in a local match whose position has occurred
    // three times or whose last fifty moves each made no capture or pawn move.
    bool CanClaimDraw() const;
    // Starts the watch mode with `watched` from its first move.
    void StartWatching();
    // The watch mode's controls: pause or go on; one move on or back (pausing); the next pace.
    void WatchPlayPause();
    void WatchStepForward();
    void WatchStepBack();
    void WatchSpeed();
    // Stores a running local match in the settings, to continue on the next start; the next
    // BackButtonPressed leaves it stored (the application is going to the background).
    void KeepMatch();
    // Sets up the position of `moves` (coordinate text) at once, each model where the arms
    // would have put it, and sets the mode, names and side of `match`; StartGame then goes on
    // with the side to move. False, with the table reset, when a move does not fit.
    bool SetUpKeptMatch(const KeptMatch& match);
    // The match so far as standard PGN: the players' names, today's date, the pieces chosen on
    // promotion, check and mate marks, the result.
    std::string MatchAsPgn() const;

    // After a move: shows check, or ends the match; true when it goes on.
    bool CheckForCheckMate();
    // Marks the king of the side to move next.
    void ShowCheckmate();
    // The square holding pieces[12] (the king), or none.
    Square* GetKingSquare(const std::vector<platform::SceneObject*>& pieces) const;
    // Shakes the camera along its line of sight.
    void ShakeCam();
    // Lays the marks on the squares of the rules board's last move, or hides them before the
    // first.
    void MarkLastMove();

    // The last arm has put everything down.
    void FinishedMove() override;
    bool IsGameFinished() const override { return gameFinished; }
    int CurrentPlayer() const override { return currentPlayer; }

  protected:
    void onStart() override;
    void onUpdate() override;
    void onApplicationQuit() override;

  private:
    platform::Routine SwitchPlayer(bool animate, int player);
    platform::Routine DelayedComputerMove(std::shared_ptr<ktSimpleMove> move);
    // The celebrations; a caption key puts its text on the plate ("{name}" the winner's name).
    platform::Routine GameFinished(bool player1Wins, const char* captionKey = nullptr);
    platform::Routine GameIsADraw(const char* captionKey = nullptr);
    // Shows the plate in `back` with `caption` in `ink`.
    void ShowPlate(platform::Color back, platform::Color ink, const std::string& caption);
    // Stands a celebration prop on the table beyond the board's far edge as the camera sees it,
    // clear of every piece.
    void PlaceBesideBoard(platform::SceneObject& prop);
    void PieceSelected(Square& square);
    void PlayMove(const std::shared_ptr<ktSimpleMove>& move);
    bool IsLocalPlayer(int player) const;
    // squareLookup[SquareNames[n]]; the const form of GetSquare.
    Square& SquareAt(std::uint8_t n) const;
    void ApplyRemoteText(const MoveText& text);
    // Shows the notice with `text` for a moment (again from the start when it is shown).
    void ShowNotice(const std::string& text);
    platform::Routine HideNotice();
    // The interface text for `key`; the key itself without a localization.
    std::string Text(const std::string& key) const;
    // Why a watched game was read only in part, in the interface language.
    std::string ProblemText(const WatchProblem& problem) const;
    // Turns the camera rig at once to player's side (0 white, 1 black), ending a turn under way.
    void FaceSide(int player);
    // The number of moves a take-back undoes now: the player's and the computer's reply when
    // the computer has replied, else the last one.
    std::size_t MovesToTakeBack() const;
    // The next move of the watched game, or its end.
    void PlayWatchedMove();
    // After a watched move or a step back: the next move after a pause, unless paused.
    void ContinueWatching();
    platform::Routine WatchAfterPause();
    // The model a promotion to `kind` copies, of the side to move.
    platform::SceneObject& PromotionModel(int kind) const;
    // Removes the stored match: it has ended or was left through the back control.
    void ForgetKeptMatch();
    // Brings the piece of `kind` (2 rook, 3 knight, 4 bishop, 5 queen) onto the promotion
    // square in place of the pawn beside the board.
    void BringPromotedPiece(int kind);
    // The request a press made while an arm was moving, run when its move is down.
    enum class Request { None, TakeBack, Resign };
    // Stops the search, the turn's routines and the touch input of the turn.
    void StopTurn();
    // Runs a take-back or a resignation.
    void RunRequest(Request request);
    // Stops the turn and starts undoing MovesToTakeBack moves.
    void StartTakeBack();
    // Reverts the last move on the rules board and has its arm carry the pieces back.
    void TakeBackOneMove();
    // One move is carried back: the next one, or the turn of the side to move.
    void FinishedTakingBack();
    // Hides the promotion buttons and ends the wait for a choice: a later press does nothing.
    void EndPromotionChoice();
    // One frame of the two bubbles' pop-up, hold and shrink.
    void AnimateEmojis(float dt);
    void Log(const std::string& line);

    // Puts `text` on the notice and shows it.
    void SetNoticeText(const std::string& text);
    // The square whose touch area or piece is under `at` on the screen (the nearest hit), or
    // none.
    Square* SquareUnder(platform::Vec2 at);

    platform::RoutineId noticeRoutine_ = 0;  // hides the notice
    std::string heldNotice_;                 // the notice kept up by HoldNotice, or empty
    PieceDrag drag_;                         // a press on a movable piece, maybe carried
    bool moveUnderWay_ = false;              // a move has been handed to an arm this turn
    bool promotionPending_ = false;  // the promotion buttons (or the remote choice) are awaited
    bool armBusy_ = false;           // an arm plays a move or a take-back
    std::vector<int> watchKinds_;    // per watched move: the kind a pawn becomes, 0 for none
    int watchPromotion_ = 5;         // the kind of the watched promotion under way
    bool matchKept_ = false;         // KeepMatch stored the match that the next back control leaves
    Request waitingRequest_ = Request::None;         // runs when the arm's move is down
    std::size_t movesToTakeBack_ = 0;                // moves of the running take-back still to undo
    platform::SceneObject* retiredPiece_ = nullptr;  // a promoted piece being carried off
    std::optional<MoveText> heldBackText_;           // a remote text that came before its turn
};

}  // namespace varnel::game
