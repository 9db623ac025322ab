/*
 * Turns a Winsock error number into the program's socket error: a fixed English text for each
 * number, a message of the form "Socket Error # N" followed by a CRLF and that text, and a
 * SocketError that carries both the message and the number. ThrowSocketError is how both system
 * builds and the portable connect code report a failure, so every failure gets the same wording
 * whatever the build. A number missing from the table still gets a message, with the text "Unknown
 * socket error.".
 */
#include "platform/error.h"
#include "platform/http/socket.h"
#include "platform/http/socket_error_numbers.h"

// Fixed texts for the Winsock numbers, so both builds say exactly the same thing whatever the
// system's language.
static const char* SocketErrorText(int number) {
  // Each case is one wsa constant. Any other number falls to the default text, and that includes 0
  // and negative values.
  switch (number) {
    case wsa::kIntr: return "Interrupted system call.";
    case wsa::kBadF: return "Bad file number.";
    case wsa::kAcces: return "Access denied.";
    case wsa::kFault: return "Buffer fault.";
    case wsa::kInval: return "Invalid argument.";
    case wsa::kMFile: return "Too many open files.";
    case wsa::kWouldBlock: return "Operation would block.";
    case wsa::kInProgress: return "Operation now in progress.";
    case wsa::kAlready: return "Operation already in progress.";
    case wsa::kNotSock: return "Socket operation on non-socket.";
    case wsa::kDestAddrReq: return "Destination address required.";
    case wsa::kMsgSize: return "Message too long.";
    case wsa::kProtoType: return "Protocol wrong type for socket.";
    case wsa::kNoProtoOpt: return "Bad protocol option.";
    case wsa::kProtoNoSupport: return "Protocol not supported.";
    case wsa::kSockTNoSupport: return "Socket type not supported.";
    case wsa::kOpNotSupp: return "Operation not supported on socket.";
    case wsa::kPfNoSupport: return "Protocol family not supported.";
    case wsa::kAfNoSupport: return "Address family not supported by protocol family.";
    case wsa::kAddrInUse: return "Address already in use.";
    case wsa::kAddrNotAvail: return "Cannot assign requested address.";
    case wsa::kNetDown: return "Network is down.";
    case wsa::kNetUnreach: return "Network is unreachable.";
    case wsa::kNetReset: return "Net dropped connection or reset.";
    case wsa::kConnAborted: return "Software caused connection abort.";
    case wsa::kConnReset: return "Connection reset by peer.";
    case wsa::kNoBufs: return "No buffer space available.";
    case wsa::kIsConn: return "Socket is already connected.";
    case wsa::kNotConn: return "Socket is not connected.";
    case wsa::kShutdown: return "Cannot send or receive after socket is closed.";
    case wsa::kTimedOut: return "Connection timed out.";
    case wsa::kConnRefused: return "Connection refused.";
    case wsa::kHostDown: return "Host is down.";
    case wsa::kHostUnreach: return "No route to host.";
    case wsa::kSysNotReady: return "Network subsystem is unavailable.";
    case wsa::kVerNotSupported: return "WINSOCK DLL Version out of range.";
    case wsa::kNotInitialised: return "Winsock not loaded yet.";
    case wsa::kHostNotFound: return "Host not found.";
    case wsa::kTryAgain: return "Non-authoritative response (try again or check DNS setup).";
    case wsa::kNoRecovery: return "Non-recoverable errors: FORMERR, REFUSED, NOTIMP.";
    case wsa::kNoData: return "Valid name, no data record (check DNS setup).";
    default: return "Unknown socket error.";
  }
}

std::string SocketErrorMessage(int number) {
  // Example: 10061 gives "Socket Error # 10061", a CRLF line break, then "Connection refused.".
  // The number is printed even when the text is the unknown one.
  return "Socket Error # " + std::to_string(number) + "\r\n" + SocketErrorText(number);
}

// The number is kept beside the message, so callers can tell failures apart without parsing the
// text.
SocketError::SocketError(int number) : Error(SocketErrorMessage(number)), number_(number) {}

// It never returns. Both system builds and Socket::Connect use it as their one way out on a
// failure.
void ThrowSocketError(int number) { throw SocketError(number); }
