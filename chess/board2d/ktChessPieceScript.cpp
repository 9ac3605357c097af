/*
 * Lets a piece sprite react to the pointer and show its type. Presses and releases go to the
 * callbacks set by the board unless the piece is dead, and the board answers by moving the piece
 * to a square or changing its type.
 */
#include "chess/board2d/ktChessPieceScript.h"

#include "chess/board2d/ktSquareScript.h"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene_object.hpp"

void ktChessPieceScript::SetCallbacks(Callback onDown, Callback onUp) {
    _onDown = std::move(onDown);
    _onUp = std::move(onUp);
}

void ktChessPieceScript::SetType(Type toType) {
    SetType(static_cast<int>(toType));
}

void ktChessPieceScript::SetType(int toType) {
    type = static_cast<Type>(toType);
    white = toType > 0;
    // The sprites run from the black king to the white king with no entry for code 0, so the
    // offsets differ by one: -6 gives 0, -1 gives 5, 1 gives 6 and 6 gives 11.
    const int index = white ? toType + 5 : toType + 6;
    auto* drawer = object().getComponent<platform::MeshRenderer>();
    if (drawer == nullptr || index < 0 || index >= static_cast<int>(sprites.size())) return;
    drawer->texture = sprites[static_cast<std::size_t>(index)];
}

void ktChessPieceScript::StartAtSquare(ktSquareScript* startSquare) {
    square = startSquare;
    dead = false;
    if (startSquare != nullptr) moveToSquare(startSquare);
}

void ktChessPieceScript::moveToSquare(ktSquareScript* newSquare) {
    const platform::Vec3 at = newSquare->transform().position();
    transform().setPosition({at.x, at.y, 0.0f});
    square = newSquare;
}

void ktChessPieceScript::onPointerDown(const platform::PointerEvent&) {
    if (_onDown && !dead) _onDown(this);
}

void ktChessPieceScript::onPointerUp(const platform::PointerEvent& e) {
    // Stored before the callback, because the board's _pieceUp reads it to find the drop square.
    releasePoint = e.screenPosition;
    if (_onUp && !dead) _onUp(this);
}
