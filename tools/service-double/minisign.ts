// Minisign keys and signatures (the hashed "ED" form) made with Node's own crypto: the double signs
// update packages with them, and the test build is configured with a public key made here.
import {
  createHash,
  createPrivateKey,
  generateKeyPairSync,
  randomBytes,
  sign,
  type KeyObject,
} from 'node:crypto';

export interface MinisignKey {
  id: Buffer;
  /** The raw 32-byte Ed25519 public key. */
  publicKey: Buffer;
  privateKey: KeyObject;
}

export function makeKey(): MinisignKey {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const der = publicKey.export({ type: 'spki', format: 'der' });
  return { id: randomBytes(8), publicKey: der.subarray(der.length - 32), privateKey };
}

/** The key as a PEM text with its id, for a later run to read back. */
export function exportKey(key: MinisignKey): string {
  const pem = key.privateKey.export({ type: 'pkcs8', format: 'pem' }).toString();
  return `${key.id.toString('hex')}\n${pem}`;
}

export function importKey(text: string): MinisignKey {
  const [idHex, ...pem] = text.split('\n');
  const privateKey = createPrivateKey(pem.join('\n'));
  const der = createPublicKeyDer(privateKey);
  return { id: Buffer.from(idHex!, 'hex'), publicKey: der, privateKey };
}

function createPublicKeyDer(privateKey: KeyObject): Buffer {
  const jwk = privateKey.export({ format: 'jwk' }) as { x: string };
  return Buffer.from(jwk.x, 'base64url');
}

/** The two-line public key file. */
export function publicKeyFile(key: MinisignKey): string {
  const line = Buffer.concat([Buffer.from('Ed'), key.id, key.publicKey]).toString('base64');
  const hexId = Buffer.from(key.id).reverse().toString('hex').toUpperCase();
  return `untrusted comment: minisign public key ${hexId}\n${line}\n`;
}

/** The form the build settings take: the public key file in base64. */
export function publicKeySetting(key: MinisignKey): string {
  return Buffer.from(publicKeyFile(key)).toString('base64');
}

/** The four-line signature file of `data`, hashed with BLAKE2b-512 as minisign does by default. */
export function signature(key: MinisignKey, data: Buffer, trusted = 'timestamp:0\tfile:package'): string {
  const hash = createHash('blake2b512').update(data).digest();
  const fileSignature = sign(null, hash, key.privateKey);
  const global = sign(null, Buffer.concat([fileSignature, Buffer.from(trusted)]), key.privateKey);
  const line = Buffer.concat([Buffer.from('ED'), key.id, fileSignature]).toString('base64');
  return `untrusted comment: signature from minisign secret key\n${line}\ntrusted comment: ${trusted}\n${global.toString('base64')}\n`;
}
