#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace tulvane::loopback {

// A throw-away certificate for 127.0.0.1 signed by its own key: a TLS peer that no
// client trusts unless told to, for checking that clients verify their peers.
class SelfSignedCertificate {
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* certificate() const { return certificate_; }
    // The certificate as PEM text, for a client told to trust it.
    std::string pem() const;
    EVP_PKEY* key() const { return key_; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
};

}  // namespace tulvane::loopback
