// OpenSSL is called only while libcurl verifies a TLS server, and libcurl,
// loaded when first called (CurlOnDemand.cpp), brings it with it; so it is
// loaded then too, not at every start. These are the OpenSSL functions the
// program calls, each handing over to the library's own.
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <dlfcn.h>

namespace {

void* sslLibrary()
{
    static void* const handle = ::dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

void* cryptoLibrary()
{
    static void* const handle = ::dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The library's own function of that name; null when it cannot be loaded.
template <typename Function> Function* libraryFunction(void* library, const char* name)
{
    return library ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
}

#define SSL_FUNCTION(name) static auto* const real = libraryFunction<decltype(::name)>(sslLibrary(), #name)
#define CRYPTO_FUNCTION(name) static auto* const real = libraryFunction<decltype(::name)>(cryptoLibrary(), #name)

} // namespace

void SSL_CTX_set_cert_verify_callback(SSL_CTX* context, int (*callback)(X509_STORE_CTX*, void*), void* argument)
{
    SSL_FUNCTION(SSL_CTX_set_cert_verify_callback);
    if (real)
        real(context, callback, argument);
}

X509* X509_STORE_CTX_get0_cert(const X509_STORE_CTX* store)
{
    CRYPTO_FUNCTION(X509_STORE_CTX_get0_cert);
    return real ? real(store) : nullptr;
}

int X509_verify_cert(X509_STORE_CTX* store)
{
    CRYPTO_FUNCTION(X509_verify_cert);
    return real ? real(store) : -1;
}

EVP_PKEY* X509_get0_pubkey(const X509* certificate)
{
    CRYPTO_FUNCTION(X509_get0_pubkey);
    return real ? real(certificate) : nullptr;
}

int i2d_PUBKEY(const EVP_PKEY* key, unsigned char** der)
{
    CRYPTO_FUNCTION(i2d_PUBKEY);
    return real ? real(key, der) : -1;
}

void CRYPTO_free(void* memory, const char* file, int line)
{
    CRYPTO_FUNCTION(CRYPTO_free);
    if (real)
        real(memory, file, line);
}
