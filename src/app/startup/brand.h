#pragma once
// The brand texts (type "Text", domain "Brand"): names, vendor and product
// that captions, the about box and the configuration use. The brand table
// beside the program replaces the neutral defaults given here.

#include "qvx/text/qvxrestext.h"

namespace app::brand {

extern const qvx::ResText Name;        // application name
extern const qvx::ResText Vendor;      // vendor name: a web domain
extern const qvx::ResText VendorLong;  // the vendor's full name
extern const qvx::ResText Product;     // what the program serves
extern const qvx::ResText VendorUrl;   // the about box logo's link; empty: none

}  // namespace app::brand
