#pragma once

#include <QString>

#include <curl/curl.h>
#include <openssl/x509.h>

// The forms in which a server's key is shown to the user and kept as a pin.

// "sha256//" + the base64 SHA-256 of the certificate's public key (DER), as
// libcurl's CURLOPT_PINNEDPUBLICKEY takes it.
QString tlsPublicKeyPin(X509* certificate);

// "SHA256:" + the unpadded base64 SHA-256 of the SSH host key blob, as
// ssh-keygen -l shows it.
QString sshHostKeyFingerprint(const curl_khkey* key);
