#pragma once
// The picture layer in one include: decoding from bytes, files and data addresses,
// the per-format codecs, and saving by file extension.
#include "platform/image/Bmp.h"
#include "platform/image/Gif.h"
#include "platform/image/ImageError.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImageLimits.h"
#include "platform/image/ImageLoad.h"
#include "platform/image/ImageSave.h"
#include "platform/image/Jpeg.h"
#include "platform/image/Png.h"
