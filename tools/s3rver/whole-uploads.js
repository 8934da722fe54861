// Loaded into s3rver before it starts (node --require) by the tests and the benchmark that run it.
// Its file store answers an upload as soon as the request body has passed its checksum, while the
// object's file may still be opening or half written in the background: a listing or a read sent
// right after the answer can then miss the object or see it short. A real service answers only
// once the object is stored, and the file manager's tests list and read right after uploading, so
// here an upload (and an upload part) is answered only after its bytes are in their file.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { Transform } = require('stream');
const { pipeline } = require('stream/promises');

const FilesystemStore = require(require.resolve('s3rver/lib/stores/filesystem', { paths: [__dirname] }));

// Writes content (a Buffer or a stream) to file and resolves with its size and MD5 once the file
// holds all of it.
async function writeWhole(file, content) {
  await fs.promises.mkdir(path.dirname(file), { recursive: true });
  const md5 = crypto.createHash('md5');
  if (Buffer.isBuffer(content)) {
    await fs.promises.writeFile(file, content);
    return { size: content.length, md5: md5.update(content).digest('hex') };
  }
  let size = 0;
  const count = new Transform({
    transform(chunk, encoding, callback) {
      md5.update(chunk);
      size += chunk.length;
      callback(null, chunk);
    },
  });
  await pipeline(content, count, fs.createWriteStream(file));
  return { size, md5: md5.digest('hex') };
}

FilesystemStore.prototype.putObject = async function putObject(object) {
  const file = this.getResourcePath(object.bucket, object.key, 'object');
  const { size, md5 } = await writeWhole(file, object.content);
  await this.putMetadata(object.bucket, object.key, object.metadata, md5);
  return { size, md5 };
};

FilesystemStore.prototype.putPart = async function putPart(bucket, uploadId, partNumber, content) {
  const file = path.join(this.getResourcePath(bucket, undefined, 'uploads'), uploadId, partNumber.toString());
  const { size, md5 } = await writeWhole(file, content);
  await fs.promises.writeFile(`${file}.md5`, md5);
  return { size, md5 };
};
