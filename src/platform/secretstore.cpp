/*
 * Defines the store interface's virtual destructor out of line.
 */
#include "platform/secretstore.h"

SecretStore::~SecretStore() = default;
