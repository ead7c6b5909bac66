#pragma once

// The file-data hook the game delegate installs for proto files, before it
// creates the script states:
//   google::protobuf::io::qelProtoBufSetGetFileDataBufFuc(&qelProtoBufSetGetFileDataBufFuc);
// Reads through the file utilities' getFileData with the path and mode;
// the buffer is the caller's, freed with delete[].
unsigned char* qelProtoBufSetGetFileDataBufFuc(const char* path, const char* mode, unsigned long* size);
