#pragma once

#include "chess/logic/ktBoard.h"

// Stalemate inside the search. The generator gives a side without moves the pass move, so a
// search that only followed it would let a stalemated side pass and play on to the capture of
// its king, valuing a drawn position as won. Both searches therefore stop at a stalemate with
// depth remaining and score it 0, a draw; checkmate keeps the pass and the king's capture.

/// Whether the side (White when white) has a legal move on board. scratch receives the side's
/// fast list; board is left as it was.
bool ktHasLegalMove(ktBoard& board, bool white, ktMoveBuffer& scratch);

/// Whether the side (White when white) is stalemated on board: it still has its king, the king
/// is not attacked, and the side has no legal move. A side whose king was captured further up
/// the tree has lost and is never stalemated. scratch and board as for ktHasLegalMove.
bool ktIsStalemated(ktBoard& board, bool white, ktMoveBuffer& scratch);
/// The same judged on fastList, the side's findLegalMoves list that the caller already holds.
bool ktIsStalemated(ktBoard& board, bool white, const ktBoard::MoveList& fastList);
