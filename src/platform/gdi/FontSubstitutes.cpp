/*
 * Chooses the fontconfig configuration through the process environment, using the resource
 * folder's file only if it exists; an environment variable set to an empty string counts as unset.
 */
#include "platform/gdi/FontSubstitutes.h"

#include <QFileInfo>
#include <cstdlib>

namespace zvo::gdi {

QString resourceDir() {
  if (const char* env = std::getenv("ZELVO_RESOURCES"); env && *env) return QString::fromLocal8Bit(env);
  return QStringLiteral(ZELVO_RESOURCE_DIR);
}

void installFontSubstitutes() {
  if (const char* env = std::getenv("FONTCONFIG_FILE"); env && *env) return;
  const QString conf = resourceDir() + QStringLiteral("/fonts/fonts.conf");
  if (QFileInfo::exists(conf)) setenv("FONTCONFIG_FILE", conf.toLocal8Bit().constData(), 1);
}

}  // namespace zvo::gdi
