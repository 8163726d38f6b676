#pragma once
// The picture layer in one include: decoding from bytes, files and data addresses,
// the per-format codecs, and saving by file extension.
#include "Bmp.h"
#include "Gif.h"
#include "ImageError.h"
#include "ImageFormat.h"
#include "ImageLimits.h"
#include "ImageLoad.h"
#include "ImageSave.h"
#include "Jpeg.h"
#include "Png.h"
