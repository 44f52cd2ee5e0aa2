// Rows made as text on two threads at once and handed on in their order:
// the command line's export and report spend most of their time making
// rows, and each row's text depends on that row alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Appends the text of the rows from to to - 1 to out.
using MakeRows = std::function<void(int from, int to, std::string& out)>;
using WritePiece = std::function<void(std::string_view)>;

// Makes the rows 0 to count - 1 in pieces of rowsPerPiece rows and hands
// each piece to write, in order. With twoThreads the odd pieces are made by
// a second thread while this one makes and writes the even ones; at most
// two of its pieces wait, so the memory taken stays a few pieces whatever
// the count. make must be safe to call from both threads at once; write is
// only called from this one. An exception from either thread's make, or
// from write, comes out of this call once the second thread has stopped.
void WriteRowsInPieces(int count, int rowsPerPiece, const MakeRows& make, const WritePiece& write,
                       bool twoThreads);

// How many rows of about rowBytes bytes each fill a piece of pieceBytes:
// at least one.
int RowsPerPiece(std::size_t pieceBytes, std::size_t rowBytes);
