// NSDictionary's dictionaryWithContentsOfURL: for web addresses: a blocking fetch on the
// calling thread and a property-list read of the body, which must be a dictionary. A reply
// whose status is not 2xx reads as a failure rather than as whatever page the server sent.
// Only http and https addresses are fetched; a file's contents are read through the file
// manager on device paths instead.
#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/net/UrlSessionConfiguration.h"
#include "platform/foundation/Value.h"

namespace ovp {

// Foundation's nil is the Error here; its description names the address.
Result<Dictionary> dictionaryWithContentsOfURL(
    const Url& url,
    const UrlSessionConfiguration& configuration = UrlSessionConfiguration::defaultSessionConfiguration());

}  // namespace ovp
