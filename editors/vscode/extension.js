// The VS Code side of vorn's language server: starts `vorn --lsp` (the binary named by the
// setting vorn.path) for vorn files and connects VS Code's language client to it. Highlighting
// comes from the grammar alone, so it works even where the client library is not installed.
const vscode = require('vscode');

let client;

function activate(context) {
  let languageclient;
  try {
    languageclient = require('vscode-languageclient/node');
  } catch (error) {
    vscode.window.showWarningMessage(
      'vorn: run "npm install" in the extension folder to get checks, hovers and definitions from vorn --lsp.');
    return;
  }
  const command = vscode.workspace.getConfiguration('vorn').get('path') || 'vorn';
  const server = { command, args: ['--lsp'] };
  client = new languageclient.LanguageClient('vorn', 'vorn', server, {
    documentSelector: [{ scheme: 'file', language: 'vorn' }, { scheme: 'untitled', language: 'vorn' }],
  });
  client.start();
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
