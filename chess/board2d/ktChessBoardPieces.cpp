// The flat board's pieces: laying them out from the rules board, picking up, dragging and
// dropping, and showing a move.
#include <algorithm>
#include <cmath>

#include "chess/board2d/ktChessBoardScript.h"
#include "chess/board2d/ktChessPieceScript.h"
#include "chess/board2d/ktSquareScript.h"
#include "chess/logic/ktGlobal.h"
#include "platform/core/camera.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"

namespace {

// Captured pieces stand in two columns right of the board, smaller than on it.
constexpr float kWhiteDeadX = 3.3f;
constexpr float kBlackDeadX = 3.0f;
// Both columns grow upward from here in steps of kDeadStep: the first captured piece stands at y =
// -2.0, the second at -1.6, the third at -1.2.
constexpr float kDeadBottom = -2.0f;
constexpr float kDeadStep = 0.4f;
constexpr float kDeadScale = 0.6f;
constexpr float kBackingWidth = 0.36f;   // a captured piece's width and a margin
constexpr float kBackingMargin = 0.04f;  // above and below the column
// A dragged piece lies a little nearer the viewer than the others, so it is drawn over them.
constexpr float kDragLift = -0.1f;

// Walks the tree depth first and appends to out without clearing it. The object passed in is not
// tested itself, only what hangs below it.
template <class T>
void CollectBelow(const platform::SceneObject& object, std::vector<T*>& out) {
    for (const platform::SceneObject* child : object.children()) {
        if (T* t = child->getComponent<T>()) out.push_back(t);
        CollectBelow(*child, out);
    }
}

// Returns a reference, so the name for a null square has to be a static string that outlives the
// call.
const std::string& NameOf(const ktSquareScript* square) {
    static const std::string none;
    return square != nullptr ? square->uniqueName : none;
}

}  // namespace

void ktChessBoardScript::_getSquares() {
    _squares.clear();
    CollectBelow(object(), _squares);
}

ktSquareScript* ktChessBoardScript::_getSquare(const std::string& p) const {
    for (ktSquareScript* s : _squares)
        if (s->uniqueName == p) return s;
    return nullptr;
}

// Dead pieces are skipped because a captured piece stays in _livePieces until the next onUpdate,
// and must not be found on a square another piece has taken.
ktChessPieceScript* ktChessBoardScript::_getPieceOn(const std::string& p) const {
    for (ktChessPieceScript* piece : _livePieces)
        if (!piece->dead && piece->square != nullptr && piece->square->uniqueName == p)
            return piece;
    return nullptr;
}

// Deals the existing piece objects out over the squares of _abstractBoard; no object is created.
// It only appends to _livePieces and _deadPieces, so _setBoardTo empties both and zeroes the
// counters first. Squares must have been collected before, since each piece is given its square by
// name.
void ktChessBoardScript::_placePieces() {
    std::vector<ktChessPieceScript*> collected;
    CollectBelow(object(), collected);
    // An earlier layout may have shrunk an object as captured or hidden it as unused; both are
    // undone before it is dealt out again.
    for (ktChessPieceScript* piece : collected) {
        piece->object().setActive(true);
        piece->transform().setLocalScale(platform::Vec3(1.0f));
    }
    for (int i = 0; i < 64 && !collected.empty(); ++i) {
        const int code = _abstractBoard.squares[static_cast<std::size_t>(i)];
        if (code == 0) continue;
        ktChessPieceScript* piece = collected.back();
        collected.pop_back();
        piece->StartAtSquare(
            _getSquare(std::string(ktGlobal::SquareNames[static_cast<std::size_t>(i)])));
        _livePieces.push_back(piece);
        piece->dead = false;
        piece->SetType(code);
    }
    if (!collected.empty()) {
        // The pieces of the start position that are not on the board were captured, except
        // the pawns that promoted.
        std::vector<int> codes;
        for (std::int8_t code : ktBoard::defaultStartPosition)
            if (code != 0) codes.push_back(code);
        // Each live piece strikes one equal code from the start position's list. What remains is
        // missing from the board: captured pieces and pawns that promoted. A second white queen
        // finds no code left to strike and changes nothing.
        for (const ktChessPieceScript* live : _livePieces) {
            auto it = std::find(codes.rbegin(), codes.rend(), static_cast<int>(live->type));
            // The base() of a reverse iterator points one element past the one it refers to, so it
            // is advanced once before the conversion to erase the match itself.
            if (it != codes.rend()) codes.erase(std::next(it).base());
        }
        int whitePromotions = 0, blackPromotions = 0;
        for (const auto& m : _abstractBoard.moves()) {
            // White promotes on squares 0 to 7 and Black on 56 to 63, so any limit between the two
            // ranges tells the colours apart.
            if (m->queened) ++(m->to > 29 ? blackPromotions : whitePromotions);
        }
        for (int code : codes) {
            // A promoted pawn is missing but was not captured, so one missing pawn per promotion
            // is passed over. With three white pawns missing and one white promotion, two go to
            // the captured column.
            if (code == 1 && whitePromotions > 0) {
                --whitePromotions;
            } else if (code == -1 && blackPromotions > 0) {
                --blackPromotions;
            } else if (!collected.empty()) {
                ktChessPieceScript* piece = collected.back();
                collected.pop_back();
                piece->SetType(code);
                _setDeadPiece(piece);
            }
        }
        // Objects no piece is left for (one per promotion) would stand about as ghosts.
        for (ktChessPieceScript* unused : collected) {
            unused->square = nullptr;
            unused->object().setActive(false);
        }
    }
    for (ktChessPieceScript* piece : _livePieces) {
        piece->SetCallbacks([this](ktChessPieceScript* p) { _pieceDown(p); },
                            [this](ktChessPieceScript* p) { _pieceUp(p); });
    }
}

// Sets a piece aside in its colour's column. A piece already listed keeps its place and is not
// counted twice. The piece is not taken out of _livePieces here, because onUpdate calls this while
// looping over that list.
void ktChessBoardScript::_setDeadPiece(ktChessPieceScript* cp) {
    cp->dead = true;
    cp->square = nullptr;
    if (std::find(_deadPieces.begin(), _deadPieces.end(), cp) != _deadPieces.end()) return;
    std::int32_t& count = cp->white ? _deadWhitePieces : _deadBlackPieces;
    // Uses the count before it is raised, so the first piece lands at the bottom of the column.
    cp->transform().setLocalPosition({cp->white ? kWhiteDeadX : kBlackDeadX,
                                      kDeadBottom + kDeadStep * static_cast<float>(count), 0.0f});
    cp->transform().setLocalScale(platform::Vec3(kDeadScale));
    _deadPieces.push_back(cp);
    ++count;
    if (!cp->white && blackCapturedBacking != nullptr) {
        // Here the count includes the new piece. With three pieces the height is 1.2 and the
        // centre -2.0 + 0.5 * (1.2 - 0.4) = -1.6, the middle piece's position; the margin makes
        // the strip 1.24 high.
        const float height = kDeadStep * static_cast<float>(count);
        blackCapturedBacking->transform().setLocalPosition(
            {kBlackDeadX, kDeadBottom + 0.5f * (height - kDeadStep), 0.05f});
        blackCapturedBacking->transform().setLocalScale(
            {kBackingWidth, height + kBackingMargin, 1.0f});
        blackCapturedBacking->setActive(true);
    }
}

void ktChessBoardScript::_pieceDown(ktChessPieceScript* piece) {
    if (highlightLegalMoves && playerCanMove()) {
        const std::string& origin = NameOf(piece->square);
        for (const auto& m :
             _abstractBoard.findStrictLegalMoves(_abstractBoard.whiteTurnToMove())) {
            if (ktGlobal::SquareNames[m->from] != origin) continue;
            if (ktSquareScript* target = _getSquare(std::string(ktGlobal::SquareNames[m->to])))
                target->changeColor(piece->square->legalMoveToColor);
        }
    }
    // Set even when no human may move, so a piece can be dragged out of turn; _pieceUp then sends
    // it back to its square.
    _downPiece = piece;
}

void ktChessBoardScript::_followPointer(ktChessPieceScript& piece, platform::Vec2 screen) {
    const platform::Camera* camera = scene().mainCamera();
    if (camera == nullptr) return;
    const platform::Vec3 at = camera->screenToWorldPoint(screen, 1.0f, scene().screenSize());
    // Only x and y come from the pointer; the depth is fixed so that the piece stays in front of
    // the others while dragged.
    piece.transform().setPosition({at.x, at.y, kDragLift});
}

// Compares distances in the board plane only, as a dragged piece lies at another depth. There is
// no upper limit: a drop beside the board counts for the closest edge square. The result is null
// only when there are no squares.
ktSquareScript* ktChessBoardScript::_findSquareAt(platform::Vec3 position) const {
    ktSquareScript* nearest = nullptr;
    float best = 0.0f;
    for (ktSquareScript* s : _squares) {
        const platform::Vec3 p = s->transform().position();
        const float d = std::hypot(p.x - position.x, p.y - position.y);
        if (nearest == nullptr || d < best) {
            nearest = s;
            best = d;
        }
    }
    return nearest;
}

void ktChessBoardScript::_pieceUp(ktChessPieceScript* piece) {
    bool moved = false;
    if (_downPiece != nullptr && playerCanMove()) {
        // The drop is where the pointer let go, even when no frame came between.
        _followPointer(*_downPiece, piece->releasePoint);
        const ktSquareScript* drop = _findSquareAt(_downPiece->transform().position());
        std::shared_ptr<ktSimpleMove> chosen;
        // The drop is matched by square names against the candidate moves; should several share
        // both squares, the last one wins. The choice must still pass verifyLegality before it is
        // played.
        for (const auto& m : _abstractBoard.findLegalMoves(whiteTurnToMove)) {
            if (ktGlobal::SquareNames[m->from] == NameOf(_downPiece->square) &&
                ktGlobal::SquareNames[m->to] == NameOf(drop))
                chosen = m;
        }
        if (chosen && _abstractBoard.verifyLegality(chosen)) {
            // A suggestion being searched is for the position before this move.
            _stopSearch();
            _makeMove(chosen);
            _startEngineIfItsTurn();
            moved = true;
        }
    }
    // A refused drop, or one out of turn, puts the piece back where it started.
    if (!moved && piece->square != nullptr) piece->moveToSquare(piece->square);
    // From here on onUpdate no longer pulls the piece to the pointer.
    _downPiece = nullptr;
    // Either kind of mark is cleared, so none is left behind.
    if (highlightLastMove || highlightLegalMoves) _resetSquares();
}

void ktChessBoardScript::_resetSquares() {
    for (ktSquareScript* s : _squares) s->changeColor(s->startColor);
}

// Plays a move already found legal, first on the rules board and then with the piece objects.
// Human and computer moves both come through here; starting the next search is left to the caller.
void ktChessBoardScript::_makeMove(const std::shared_ptr<ktSimpleMove>& move) {
    playSound(moveSound);
    _abstractBoard.move(move);
    const std::string from(ktGlobal::SquareNames[move->from]);
    const std::string to(ktGlobal::SquareNames[move->to]);
    // The captured piece is looked up before the mover arrives; afterwards two pieces would stand
    // on the same square and the lookup could return the wrong one.
    if (ktChessPieceScript* captured = _getPieceOn(to)) _setDeadPiece(captured);
    ktChessPieceScript* mover = _getPieceOn(from);
    ktSquareScript* destination = _getSquare(to);
    if (mover != nullptr && destination != nullptr) {
        mover->moveToSquare(destination);
        // The rules board has already made the move, so the sign on the target square gives the
        // promoted piece's colour: positive for White's queen, 5, negative for Black's, -5.
        if (move->queened) mover->SetType(_abstractBoard.squares[move->to] > 0 ? 5 : -5);
    }
    if (move->kind() == ktMoveKind::Castling) {
        const auto& castling = static_cast<const ktCastlingMove&>(*move);
        // The king has moved above as the ordinary mover; only the rook's half of castling is
        // left.
        ktChessPieceScript* rook =
            _getPieceOn(std::string(ktGlobal::SquareNames[castling.secondFrom]));
        ktSquareScript* rookTo = _getSquare(std::string(ktGlobal::SquareNames[castling.secondTo]));
        if (rook != nullptr && rookTo != nullptr) rook->moveToSquare(rookTo);
    } else if (move->kind() == ktMoveKind::EnPassant) {
        const auto& ep = static_cast<const ktEnPassantMove&>(*move);
        // The victim does not stand on the destination, so the capture lookup above missed it:
        // after e5xd6 it is on d5. It is only flagged here, and the next onUpdate sets it in the
        // column.
        if (ktChessPieceScript* victim =
                _getPieceOn(std::string(ktGlobal::SquareNames[ep.attackingSquare])))
            victim->dead = true;
    }
    // playerCanMove and the engine calls read this copy of the side to move, so it has to follow
    // every change of the rules board.
    whiteTurnToMove = _abstractBoard.whiteTurnToMove();
    _checkGameOver();
    if (highlightLastMove && destination != nullptr) {
        // Only the latest move is marked: when moves follow faster than a mark fades (the
        // computer against itself), the earlier marks would pile up.
        for (ktSquareScript* s : _squares) {
            if (s->color() == s->recentMoveColor) s->changeColor(s->startColor);
        }
        destination->highlightTemporarily(destination->recentMoveColor);
    }
}

void ktChessBoardScript::FlipBoard() {
    if (flipTarget != nullptr) {
        _turned = !_turned;
        // A half turn undoes itself when repeated, so the same call serves both directions and
        // _turned only records which one is current.
        flipTarget->transform().rotateAround(platform::Vec3(0.0f), {0, 0, 1}, 180.0f);
        // Every piece object, shown or not, turns back about itself to stay upright.
        std::vector<ktChessPieceScript*> pieces;
        CollectBelow(object(), pieces);
        for (ktChessPieceScript* piece : pieces) piece->transform().rotate({0, 0, 180});
    }
    if (border != nullptr) {
        border->texture = border->texture == borderUnflipped ? borderFlipped : borderUnflipped;
    }
}
