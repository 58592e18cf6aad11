#pragma once
// The radio's programming protocol in one place: line settings, frames, bytes
// and timings, used by the link machines, the virtual radio, the benchmark and
// the tests. Each value says why it is what it is.

#include <cstdint>

namespace Protocol
{

// ---- line --------------------------------------------------------------------
constexpr int BaudRate = 2400; // the radio's fixed programming speed
constexpr int BitsPerByte = 11; // start bit, 8 data bits, no parity, 2 stop bits

// ---- memory and frames -------------------------------------------------------
constexpr int RadioBytes = 368; // radio addresses 0..367: all the radio lets a program read or write
constexpr int BlockSize = 8; // the radio moves its memory 8 bytes at a time
constexpr int BlockCount = RadioBytes / BlockSize; // 46 blocks a transfer
constexpr int IdentificationSize = 16; // the reply to the identification request
constexpr int ReadRequestSize = 4; // "R", address high, address low, length
constexpr int ReplySize = 12; // a data block: the 4 request bytes repeated and 8 data bytes
constexpr int WriteFrameSize = 12; // "W", address high, address low, length, 8 data bytes
constexpr int PasswordBlockAddress = 0x148; // radio address 328: takes the scrambled new password

// ---- bytes -------------------------------------------------------------------
constexpr char ProgramRequest[] = "PROGRAM"; // puts the radio into programming mode
constexpr int ProgramRequestSize = 7;
constexpr uint8_t Ack = 0x06; // both sides acknowledge every step with it
constexpr uint8_t Nak = 0x15; // a radio that refuses a write frame answers it
constexpr uint8_t IdentRequest = 0x02; // asks for the identification block
constexpr uint8_t ReadCommand = 'R';
constexpr uint8_t WriteCommand = 'W';
constexpr uint8_t End = 'E'; // leaves programming mode: the radio restarts with its memory

// ---- timings (milliseconds) --------------------------------------------------
constexpr int ProgramBytePause = 2; // after each of the first six bytes of "PROGRAM": the radio reads them one by one
constexpr int IdentRequestPause = 5; // before the identification request: the radio turns its line round after the 0x06
constexpr int HandshakeTimeout = 500; // the radio answers "PROGRAM" and the identification well within it
constexpr int ReplyTimeout = 450; // longest a radio takes for an acknowledgement or data block
constexpr int RestartDelay = 500; // after the first line error the transfer starts again once, this much later
constexpr int CloseDelay = 300; // a dialog closes this long after its final message, so the message is seen
constexpr int SettleBeforeStart = 450; // a radio just switched to the cable needs this before it listens
constexpr int SettleAfterFlush = 50; // lets bytes still in flight arrive and be flushed before "PROGRAM"
constexpr int NoAnswerPause = 2500; // before "no answer" is shown: a radio still booting may answer a retry
constexpr int QuietGap = 60; // no byte for this long: the line is quiet (several byte times at 2400 baud)

} // namespace Protocol
