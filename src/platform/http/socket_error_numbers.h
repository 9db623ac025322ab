#pragma once
// The Winsock error numbers by name, the one list of them: both builds report a socket failure
// by its Winsock number ("Socket Error # 10061"), the POSIX build after translating errno. Each
// name is Winsock's own without its WSA prefix.

namespace wsa {

inline constexpr int kIntr = 10004;  // WSAEINTR
inline constexpr int kBadF = 10009;  // WSAEBADF
inline constexpr int kAcces = 10013;  // WSAEACCES
inline constexpr int kFault = 10014;  // WSAEFAULT
inline constexpr int kInval = 10022;  // WSAEINVAL
inline constexpr int kMFile = 10024;  // WSAEMFILE
inline constexpr int kWouldBlock = 10035;  // WSAEWOULDBLOCK
inline constexpr int kInProgress = 10036;  // WSAEINPROGRESS
inline constexpr int kAlready = 10037;  // WSAEALREADY
inline constexpr int kNotSock = 10038;  // WSAENOTSOCK
inline constexpr int kDestAddrReq = 10039;  // WSAEDESTADDRREQ
inline constexpr int kMsgSize = 10040;  // WSAEMSGSIZE
inline constexpr int kProtoType = 10041;  // WSAEPROTOTYPE
inline constexpr int kNoProtoOpt = 10042;  // WSAENOPROTOOPT
inline constexpr int kProtoNoSupport = 10043;  // WSAEPROTONOSUPPORT
inline constexpr int kSockTNoSupport = 10044;  // WSAESOCKTNOSUPPORT
inline constexpr int kOpNotSupp = 10045;  // WSAEOPNOTSUPP
inline constexpr int kPfNoSupport = 10046;  // WSAEPFNOSUPPORT
inline constexpr int kAfNoSupport = 10047;  // WSAEAFNOSUPPORT
inline constexpr int kAddrInUse = 10048;  // WSAEADDRINUSE
inline constexpr int kAddrNotAvail = 10049;  // WSAEADDRNOTAVAIL
inline constexpr int kNetDown = 10050;  // WSAENETDOWN
inline constexpr int kNetUnreach = 10051;  // WSAENETUNREACH
inline constexpr int kNetReset = 10052;  // WSAENETRESET
inline constexpr int kConnAborted = 10053;  // WSAECONNABORTED
inline constexpr int kConnReset = 10054;  // WSAECONNRESET
inline constexpr int kNoBufs = 10055;  // WSAENOBUFS
inline constexpr int kIsConn = 10056;  // WSAEISCONN
inline constexpr int kNotConn = 10057;  // WSAENOTCONN
inline constexpr int kShutdown = 10058;  // WSAESHUTDOWN
inline constexpr int kTimedOut = 10060;  // WSAETIMEDOUT
inline constexpr int kConnRefused = 10061;  // WSAECONNREFUSED
inline constexpr int kHostDown = 10064;  // WSAEHOSTDOWN
inline constexpr int kHostUnreach = 10065;  // WSAEHOSTUNREACH
inline constexpr int kSysNotReady = 10091;  // WSASYSNOTREADY
inline constexpr int kVerNotSupported = 10092;  // WSAVERNOTSUPPORTED
inline constexpr int kNotInitialised = 10093;  // WSANOTINITIALISED
inline constexpr int kHostNotFound = 11001;  // WSAHOST_NOT_FOUND
inline constexpr int kTryAgain = 11002;  // WSATRY_AGAIN
inline constexpr int kNoRecovery = 11003;  // WSANO_RECOVERY
inline constexpr int kNoData = 11004;  // WSANO_DATA

}  // namespace wsa
