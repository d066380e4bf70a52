/*
 * Builds a P-256 key and an X.509 certificate signed with it, valid for one day, and frees both on
 * destruction.
 */
#include "support/loopback/SelfSignedCertificate.h"

#include <openssl/ec.h>
#include <openssl/pem.h>

#include <memory>

#include <stdexcept>

namespace tulvane::loopback {

SelfSignedCertificate::SelfSignedCertificate()
    : key_(EVP_EC_gen("P-256")), certificate_(X509_new()) {
    if (!key_ || !certificate_) throw std::runtime_error("could not make a test certificate");
    // The field counts from zero, so 2 means an X.509 version 3 certificate.
    X509_set_version(certificate_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 24L * 3600L);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate_, name);
    if (X509_sign(certificate_, key_, EVP_sha256()) == 0)
        throw std::runtime_error("could not sign the test certificate");
}

std::string SelfSignedCertificate::pem() const {
    const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    if (!out || PEM_write_bio_X509(out.get(), certificate_) == 0)
        throw std::runtime_error("could not write the test certificate");
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text is copied into the string before the BIO
    // is freed.
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

SelfSignedCertificate::~SelfSignedCertificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

}  // namespace tulvane::loopback
