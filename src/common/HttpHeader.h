#pragma once
// The host page's address: read once per task, split into protocol, host, port
// and folder, and the two members that answer it.
#include <QString>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvo::com { class ClientSite; }

namespace zvox {

using zvo::com::Variant;

// The address of the current task's host page. Read anew only while
// blHtpReaded is false: from the client site's document address, else from the
// address a plug-in host handed over (URLfromNPPlugin). An empty address is
// cached too. The one-argument form asks the client site of the control that
// owns the record (ActiveOcxForm); none when it has no site.
Thttpheader GetHttpHeader(TZvoRec& rec);
Thttpheader GetHttpHeader(TZvoRec& rec, const zvo::com::ClientSite* site);

// The address of the address's folder, ending in "/" or "\"; a query or a
// fragment is cut first. Empty for an empty address.
QString GetURLFolder(const QString& address);

// The text without any "file://", "https://", "http://", ... "mailto://"
// (case matters).
QString StripURLSchemes(const QString& text);

// Completes a record whose strHref is set (quotes cut, form-URL decoded);
// true when a host name resulted.
bool SplitPageAddress(Thttpheader& header);

// "+" becomes a blank and "%" with two hexadecimal digits that byte; runs of
// such bytes are read in the system ANSI code page.
QString FormURLDecode(const QString& text);

// The eight characters (two groups of four) a plug-in host shares with the
// control: $ZELVO_HANDSHAKE_KEY when it holds exactly eight characters, else
// the default key.
QString HandshakeKey();
// True when the token is first group + random text + second group + random text.
bool CheckPlugInHandshake(const TZvoRec& rec, const QString& token);

// The members' whole work. BURL_HOST: protocol, "//", host, ":" and port.
Variant BURL_HOST_Value(TZvoRec& rec, const zvo::com::ClientSite* site);
// FACE_IN_OUT: "1", "3", "5" the in-page flags, "7" the random text; any other
// type a handshake that, when it matches, takes oSet as the plug-in address.
Variant FACE_IN_OUT_Value(TZvoRec& rec, const Variant& oType, const Variant& oSet);

}  // namespace zvox
