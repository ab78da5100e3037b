#pragma once

// The maker's pages that the Help menu opens. Settings of the build: pass
// -DVELLORA_URL_...=\"...\" to point them elsewhere.
#ifndef VELLORA_URL_COMMON_QUESTIONS
#define VELLORA_URL_COMMON_QUESTIONS "https://brambleton.example/vellora/faq.htm"
#endif
#ifndef VELLORA_URL_PRODUCT_FEEDBACK
#define VELLORA_URL_PRODUCT_FEEDBACK "https://brambleton.example/vellora/feedback.htm"
#endif
#ifndef VELLORA_URL_SERVICE_SUPPORT
#define VELLORA_URL_SERVICE_SUPPORT "https://brambleton.example/vellora/support.htm"
#endif
#ifndef VELLORA_URL_HOME_PAGE
#define VELLORA_URL_HOME_PAGE "https://brambleton.example/vellora/"
#endif
