#pragma once

// Numeric identifiers of the main window's controls, shared by the window and the logic
// that addresses controls through its view interface.
namespace ferrotag::id {

inline constexpr int kMainWindow = 102;
inline constexpr int kAboutBox = 100;
inline constexpr int kMenu = 153;
inline constexpr int kMenuInfo = 32774;
inline constexpr int kMenuClose = 32775;
inline constexpr int kSysMenuAbout = 16;

// EM4305 word panel
inline constexpr int kWordData0 = 1000;    // 1000 + n: data field of word n
inline constexpr int kWordResult0 = 1016;  // 1016 + n: result field of word n
inline constexpr int kLoadDataFromFile = 1032;
inline constexpr int kReadTagData = 1033;
inline constexpr int kModifyData = 1034;
inline constexpr int kWriteDataToTag = 1035;
inline constexpr int kWriteDataToFile = 1036;
inline constexpr int kLoginField = 1044;
inline constexpr int kLoginCheck = 1046;

// serial link and terminal
inline constexpr int kPortBox = 1038;
inline constexpr int kConfiguration = 1039;
inline constexpr int kCommandLine = 1040;
inline constexpr int kSend = 1041;
inline constexpr int kTerminalOutput = 1042;
inline constexpr int kErase = 1043;

// block-1 label
inline constexpr int kArtNoField = 1045;
inline constexpr int kLabelStateField = 1047;
inline constexpr int kReadMark = 1048;
inline constexpr int kWriteMark = 1049;
inline constexpr int kAsciiField = 1050;
inline constexpr int kContainerNoField = 1054;
inline constexpr int kRead = 1055;
inline constexpr int kWrite = 1056;
inline constexpr int kReadOnly = 1057;
inline constexpr int kReadWrite = 1058;
inline constexpr int kMultipage = 1059;
inline constexpr int kHexField = 1060;
inline constexpr int kVessorId = 1061;
inline constexpr int kTi = 1062;

}  // namespace ferrotag::id
