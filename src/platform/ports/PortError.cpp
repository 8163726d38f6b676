/*
 * Folds the errno values of opening or using a device into the few codes callers see; a value
 * without its own case becomes GeneralFailure.
 */
#include "platform/ports/PortError.h"

#include <cerrno>

namespace zvo::ports {

int portErrorCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return PortErrorCode::FileNotFound;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: return PortErrorCode::AccessDenied;
    case ENOTTY: return PortErrorCode::InvalidFunction;
    case EINVAL: return PortErrorCode::InvalidParameter;
    default: return PortErrorCode::GeneralFailure;
  }
}

}  // namespace zvo::ports
