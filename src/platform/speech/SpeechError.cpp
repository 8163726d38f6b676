/*
 * Translates errno values of file operations into SpeechErrorCode values; whatever is not listed,
 * EIO for example, counts as a WriteFault.
 */
#include "platform/speech/SpeechError.h"

#include <cerrno>

namespace zvo::speech {

int speechErrorCodeFromErrno(int error) {
  switch (error) {
    case ENOENT: return SpeechErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return SpeechErrorCode::AccessDenied;
    case ENOSPC:
    case EDQUOT: return SpeechErrorCode::DiskFull;
    case EINVAL:
    case ENAMETOOLONG: return SpeechErrorCode::InvalidParameter;
    default: return SpeechErrorCode::WriteFault;
  }
}

}  // namespace zvo::speech
