-- Driven by neovim_client.py: attaches Neovim's own LSP client to `vorn --lsp` on the buffer of
-- the file named in VORN_LSP_FILE, asks what an editor asks, and writes every answer as JSON to
-- VORN_LSP_ANSWERS. The Python side checks them.
local vorn = os.getenv('VORN_BINARY')
local answers = {}
local function finish()
  local out = io.open(os.getenv('VORN_LSP_ANSWERS'), 'w')
  out:write(vim.fn.json_encode(answers))
  out:close()
  vim.cmd('qall!')
end

vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('VORN_LSP_FILE')))
local buffer = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({ name = 'vorn', cmd = { vorn, '--lsp' }, root_dir = vim.fn.getcwd() })
if not client then
  answers.failure = 'the client did not start'
  finish()
end
vim.lsp.buf_attach_client(buffer, client)
if not vim.wait(10000, function() return #vim.diagnostic.get(buffer) >= 2 end, 50) then
  answers.failure = 'no diagnostics came'
end
answers.diagnostics = {}
for _, d in ipairs(vim.diagnostic.get(buffer)) do
  table.insert(answers.diagnostics, { line = d.lnum, col = d.col, end_line = d.end_lnum, end_col = d.end_col,
                                      message = d.message, code = d.code })
end

-- Every request from the cursor at (line, column), both counted from 0.
local function ask(method, line, column, extra)
  vim.api.nvim_win_set_cursor(0, { line + 1, column })
  local params = vim.lsp.util.make_position_params()
  for key, value in pairs(extra or {}) do params[key] = value end
  local replies = vim.lsp.buf_request_sync(buffer, method, params, 10000) or {}
  local reply = replies[client] or {}
  return { result = reply.result, error = reply.error and reply.error.message }
end

answers.hover_builtin = ask('textDocument/hover', 1, 30)
answers.hover_definition = ask('textDocument/hover', 1, 11)
answers.definition = ask('textDocument/definition', 1, 11)
answers.completion = ask('textDocument/completion', 1, 20)
answers.rename_builtin = ask('textDocument/rename', 1, 30, { newName = 'other' })
local rename = ask('textDocument/rename', 1, 11, { newName = 'double' })
answers.rename = rename
if rename.result then vim.lsp.util.apply_workspace_edit(rename.result, 'utf-16') end
answers.lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
finish()
